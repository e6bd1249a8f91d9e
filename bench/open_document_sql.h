// The baseline of the open-document list's benchmarks: the receivable list (bill type 1, by
// document, verification type 0, audited only, no rights joins) written for SQLite by hand.
#pragma once

namespace davuz::bench {

// The same list as one would write it for SQLite by hand: the derived tables of the T-SQL text
// become plain left joins on the same keys (ICSale once for the contract and the order number,
// t_rp_BegData instead of its view), isnull becomes ifnull/coalesce, and the computed text sort
// keys name the file's collation, as its columns do. Same columns, rows and order.
inline constexpr const char* kOpenDocumentListHandWritten = R"sql(
SELECT b.FID, b.FCurrencyID, b.FExchangeRate,
       CASE b.FIsInit WHEN 1 THEN beg.FRemainAmount ELSE b.FAmount END AS FAmount,
       CASE b.FIsInit WHEN 1 THEN beg.FRemainAmountFor ELSE b.FAmountFor END AS FAmountFor,
       b.FBillID, b.FRemainAmount, b.FRemainAmountFor, b.FDate, b.FNumber,
       c.FOperator, ifnull(c.FScale, 0) AS FScale,
       b.FCustomer, b.FDepartment, b.FEmployee, b.FType, b.FItemClassID, b.FRPBillID, b.FPre, b.FIsInit, b.FBegID,
       c.FName AS FCurrencyName, dep.FName AS FDepartmentName, emp.FName AS FEmployeeName,
       b.FCheckType, b.FInvoiceID, b.FR5Import, b.FStatus,
       CASE WHEN b.FType IN (3, 13, 4, 14) THEN coalesce(b.FContractNo, ct.FContractNo, '')
            ELSE ifnull(b.FContractNo, '') END AS FContractNo,
       ifnull(cust.FName, '') AS FCustomerName,
       b.FExplanation AS FNote,
       CASE WHEN b.FType IN (3, 13) THEN CASE WHEN s.FSubSystemID = 1 THEN '' ELSE so.FBillNo END
            WHEN b.FType IN (1, 11) AND r.FBillID IS NOT NULL THEN '' END AS FOrderNumber,
       CASE WHEN b.FIsInit = 1 THEN beg.FFincDate
            WHEN b.FType IN (3, 13) THEN s.FFincDate
            WHEN b.FType IN (1, 11) THEN r.FFincDate END AS FFincDate,
       CASE WHEN b.FType IN (3, 13) THEN '销售发票' WHEN b.FType IN (1, 11) THEN '其它应收单' END AS FBillTypeName,
       CASE WHEN b.FType IN (3, 13) THEN s_biller.FName WHEN b.FType IN (1, 11) THEN r_preparer.FName END AS FPreparerName,
       CASE WHEN b.FType IN (3, 13) THEN s_checker.FName WHEN b.FType IN (1, 11) THEN r_checker.FName END AS FCheckName,
       vg.FName AS FVoucherName, v.FNumber AS FVoucherNumber
FROM t_RP_Contact b
LEFT JOIN t_rp_BegData beg ON beg.FInterID = b.FBegID
LEFT JOIN t_Currency c ON c.FCurrencyID = b.FCurrencyID
LEFT JOIN t_Item cust ON cust.FItemID = b.FCustomer
LEFT JOIN t_Item dep ON dep.FItemID = b.FDepartment
LEFT JOIN t_Item emp ON emp.FItemID = b.FEmployee
LEFT JOIN t_Voucher v ON v.FVoucherID = b.FVoucherID
LEFT JOIN t_VoucherGroup vg ON vg.FGroupID = v.FGroupID
LEFT JOIN ICSale s ON s.FInterID = b.FInvoiceID
LEFT JOIN t_rpContract ct ON ct.FContractID = s.FContractID
LEFT JOIN SEOrder so ON so.FInterID = s.FRelationInterID
LEFT JOIN t_User s_biller ON s_biller.FUserID = s.FBillerID
LEFT JOIN t_User s_checker ON s_checker.FUserID = s.FCheckerID
LEFT JOIN t_rp_ARPBill r ON r.FBillID = b.FRPBillID
LEFT JOIN t_User r_preparer ON r_preparer.FUserID = r.FPreparer
LEFT JOIN t_User r_checker ON r_checker.FUserID = r.FChecker
WHERE b.FType IN (3, 13, 1, 11)
  AND b.FCheckType IN (0, 1)
  AND b.FID NOT IN (SELECT FID FROM t_rp_ARBillOfSH)
  AND ((b.FRemainAmountFor <> 0 AND b.FAmountFor <> 0)
       OR (b.FAmountFor = 0 AND b.FType IN (3, 4, 13, 14)
           AND b.FID NOT IN (SELECT FContactID FROM t_RP_NewCheckInfo)))
  AND (b.FStatus & 1) = 1
  AND (b.FStatus & 16) = 0
ORDER BY FCustomerName COLLATE TSQLCI, b.FDate, b.FNumber, FContractNo COLLATE TSQLCI, FOrderNumber COLLATE TSQLCI,
         FFincDate, FBillTypeName COLLATE TSQLCI, 4, 5, b.FRemainAmount, b.FRemainAmountFor, dep.FName, emp.FName,
         FPreparerName COLLATE TSQLCI, FCheckName COLLATE TSQLCI, v.FNumber, b.FStatus
)sql";

}  // namespace davuz::bench

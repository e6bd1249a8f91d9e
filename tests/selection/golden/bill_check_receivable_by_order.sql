Create Table #TmpBillCheckList(
 FID int default(0),
 FClassTypeID int default(0),
 FCurrencyID int default(0),
 FCustomer int default(0),
 FDepartment int default(0),
 FEmployee int default(0),
 FItemClassID int default(0),
 FInterID int default(0),
 FPre int default(0),
 FIsinit int default(0),
 FR5Import int default(0),
 FStatus int default(0),
 FCheckType int default(0),
 FInvoice int default(0),
 FRPBillID int default(0),
 FBillID int default(0),
 FType int default(0),
 FNumber varchar(255) default(' '),
 FDate DateTime,
 FFincDate DateTime,
 FExchangeRate decimal(28,10),
 FNoteContract varchar(255) default(' '),
 FExplanation varchar(255) default(' '),
 FCurrencyName varchar(255) default(' '),
 FScaleFor int default(0),
 FBillTypeName nvarchar(255) default(' '),
 FCustomerNo varchar(255) default(' '),
 FCustomerName varchar(255) default(' '),
 FDepartmentNo varchar(255) default(' '),
 FDepartmentName varchar(255) default(' '),
 FEmployeeNo varchar(255) default(' '),
 FEmployeeName varchar(255) default(' '),
 FPrePareName varchar(255) default(' '),
 FCheckName varchar(255) default(' '),
 FVoucherNumber varchar(255) default(' '),
 FReceiveTypeName varchar(255) default(' '),
 FSettleName varchar(255) default(' '),
 FSettleNo varchar(255) default(' '),
 FOrgNumber varchar(255) default(' '),
 FARNumber varchar(255) default(' '),
 FBankName varchar(255) default(' '),
 FBankAccount varchar(255) default(' '),
 FContractNo varchar(255) default(' '),
 FOrderNo varchar(255) default(' '),
 FReceiveBillID int default(0),
 FRemainAmount money default(0),
 FRemainAmountFor money default(0),
 FCheckStatus int default(0),
 FRemainAmount1 money default(0),
 FRemainAmountFor1 money default(0),
 FAmount money default(0),
 FAmountFor money default(0),
 FReceiveAmount money default(0),
 FReceiveAmountFor money default(0),
 FDiscountAmount money default(0),
 FDiscountAmountFor money default(0),
 FSettleAmount money default(0),
 FSettleAmountFor money default(0),
 FSettleDiscount money default(0),
 FSettleDiscountFor money default(0))
GO
insert into #TmpBillCheckList(FID,FClassTypeID,FCurrencyID,FCustomer,FDepartment,FEmployee,FItemClassID,FInterID,FPre,FIsinit,FR5Import,FStatus,FCheckType,FInvoice,FRPBillID,FBillID,FType,FNumber,FDate,FFincDate,FExchangeRate,FNoteContract,FExplanation,FCurrencyName,FScaleFor,FBillTypeName,FCustomerNo,FCustomerName,FDepartmentName,FEmployeeName,FPrePareName,FCheckName,FVoucherNumber,FReceiveTypeName,FSettleName,FSettleNo,FOrgNumber,FARNumber,FBankName,FBankAccount,FContractNo,FOrderNo,FReceiveBillID,FRemainAmount,FRemainAmountFor,FCheckStatus,FRemainAmount1,FRemainAmountFor1,FAmount,FAmountFor,FReceiveAmount,FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,FSettleAmount,FSettleAmountFor,FSettleDiscount,FSettleDiscountFor) select b.FID,a.FClassTypeID,a.FCurrencyID,a.FComID,a.FDepID,a.FEmpID,a.FItemClassID,a.FInterID,0,b.FIsInit,0,b.FStatus,b.FCheckType,0,0,0,a.FType,a.FBillNo,a.FDate,a.FFIncDate,a.FAdjustExchangeRate,a.fcontractno,a.FExplanation,cur.FName,cur.FScale, (case a.FType when 3 then '销售发票' when 13  then '销售发票' when 4 then '采购发票' when 14 then '采购发票' when 1 then '其它应收单' when 11 then '其它应收单' when 2 then '其它应付单' when 12 then '其它应付单' when 5 then '预收单' when 15 then '预收单' when 6 then '预付单' when 16 then '预付单' end)FBillTypeName,i.FNumber,i.FName,ii.FName,iii.FName,s.FName,'','','','','','','','','',c.FContractNo,'' FOrderNo, 0 FReceiveBillID, (case  when abs(c.FRemainAmount)>=abs(c.FAmount_commit-c.FLinkCheckAmount) then (c.FRemainAmount-c.FAmount_commit+c.FLinkCheckAmount) else c.FRemainAmount end)FRemainAmount, (case  when abs(c.FRemainAmountFor)>=abs(c.FAmountFor_commit-c.FLinkCheckAmountFor) then (c.FRemainAmountFor-c.FAmountFor_commit+c.FLinkCheckAmountFor) else c.FRemainAmountFor end)FRemainAmountFor,a.FCheckStatus,c.FRemainAmount,c.FRemainAmountFor,c.FAmount,c.FAmountFor,0,0,c.FBusinessDiscount,c.FBusinessDiscountFor,0,0,0,0 from t_rp_begData a inner join t_rp_begDataEntry c on a.FInterID=c.FInterID  join t_rp_contact b on a.FInterID=b.FBegID left join t_currency cur on a.FCurrencyID=cur.FCurrencyID left join t_item i on a.FComID=i.FItemID left join t_item ii on a.FDepID=ii.FItemID left join t_item iii on a.FEmPID=iii.FItemID left join t_user s on a.FBillerID=s.FUserID where a.FType in(1,11,3,13)  and b.FType not in(8,9) and a.FCheckStatus<>1 and a.FDate>= '2026-01-01' and a.FDate<= '2026-12-31' and a.FItemClassID=1 and  (b.FStatus & 1)=1  and  (b.FStatus & 16)=0  and c.FBillNo_SRC='SO''1' and c.FClassID_SRC in (-71,-81) and a.FCurrencyID=1
GO
insert into #TmpBillCheckList(FID,FClassTypeID,FCurrencyID,FCustomer,FDepartment,FEmployee,FItemClassID,FInterID,FPre,FIsinit,FR5Import,FStatus,FCheckType,FInvoice,FRPBillID,FBillID,FType,FNumber,FDate,FFincDate,FExchangeRate,FNoteContract,FExplanation,FCurrencyName,FScaleFor,FBillTypeName,FCustomerNo,FCustomerName,FDepartmentName,FEmployeeName,FPrePareName,FCheckName,FVoucherNumber,FReceiveTypeName,FSettleName,FSettleNo,FOrgNumber,FARNumber,FBankName,FBankAccount,FContractNo,FOrderNo,FReceiveBillID,FRemainAmount,FRemainAmountFor,FCheckStatus,FRemainAmount1,FRemainAmountFor1,FAmount,FAmountFor,FReceiveAmount,FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,FSettleAmount,FSettleAmountFor,FSettleDiscount,FSettleDiscountFor) select b.FID,a.FClassTypeID,a.FCurrencyID,a.FCustomer,a.FDepartment,a.FEmployee,a.FItemClassID,a.FBillID,0,0,b.FR5Import,b.FStatus,b.FCheckType,0,a.FBillID,0,b.FType,a.FNumber,a.FDate,a.FFIncDate,a.FAdjustExchangeRate,a.fcontractno,a.FExplanation,cur.FName,cur.FScale, (case b.FType when 1 then '其他应收单'when 2 then '其他应付单' end) FBillTypeName,i.FNumber,i.FName,ii.FName,iii.FName,s.FName,t.FName,v.FName+'-'+cast(v.FNumber as Varchar),'','','','','','','',c.FContractNo,'' FOrderNo, 0 FReceiveBillID, (case  when abs(c.FRemainAmount)>=abs(c.FAmount_commit-c.FLinkCheckAmount) then (c.FRemainAmount-c.FAmount_commit+c.FLinkCheckAmount) else c.FRemainAmount end)FRemainAmount, (case  when abs(c.FRemainAmountFor)>=abs(c.FAmountFor_commit-c.FLinkCheckAmountFor) then (c.FRemainAmountFor-c.FAmountFor_commit+c.FLinkCheckAmountFor) else c.FRemainAmountFor end)FRemainAmountFor,a.FCheckStatus,c.FRemainAmount,c.FRemainAmountFor,c.FAmount,c.FAmountFor,0,0,0,0,0,0,0,0 from t_rp_arpbill a inner join t_rp_arpbillEntry c  on a.FBillID=c.FBillID  join t_rp_contact b on a.FBillID=b.FRPBillID left join t_currency cur on a.FCurrencyID=cur.FCurrencyID left join t_item i on a.FCustomer=i.FItemID left join t_item ii on a.FDepartment=ii.FItemID left join t_item iii on a.FEmployee=iii.FItemID left join t_user s on a.FPreParer=s.FUserID left join t_user t on a.FChecker=t.FUserID Left join (select v1.FVoucherID,v1.FNumber,v2.Fname FName from t_voucher v1 inner join t_vouchergroup v2 on v1.FGroupid=v2.fgroupid)v on b.FVoucherID=v.FVoucherID where a.FRP=1 and b.FType not in(8,9) and a.FCheckStatus<>1 and a.FDate>= '2026-01-01' and a.FDate<= '2026-12-31' and a.FItemClassID=1 and  (b.FStatus & 1)=1  and  (b.FStatus & 16)=0  and c.FOrderNo='SO''1' and a.FCurrencyID=1
GO
insert into #TmpBillCheckList(FID,FClassTypeID,FCurrencyID,FCustomer,FDepartment,FEmployee,FItemClassID,FInterID,FPre,FIsinit,FR5Import,FStatus,FCheckType,FInvoice,FRPBillID,FBillID,FType,FNumber,FDate,FFincDate,FExchangeRate,FNoteContract,FExplanation,FCurrencyName,FScaleFor,FBillTypeName,FCustomerNo,FCustomerName,FDepartmentName,FEmployeeName,FPrePareName,FCheckName,FVoucherNumber,FReceiveTypeName,FSettleName,FSettleNo,FOrgNumber,FARNumber,FBankName,FBankAccount,FContractNo,FOrderNo,FReceiveBillID,FRemainAmount,FRemainAmountFor,FCheckStatus,FRemainAmount1,FRemainAmountFor1,FAmount,FAmountFor,FReceiveAmount,FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,FSettleAmount,FSettleAmountFor,FSettleDiscount,FSettleDiscountFor) select b.FID,a.FClassTypeID,a.FCurrencyID,a.FCustID,a.FDeptID,a.FEmpID,a.FItemClassID,a.FInterID,0,0,b.FR5Import,b.FStatus,b.FCheckType,a.FInterID,0,0,3,a.FbillNo,a.FDate,a.FFIncDate,a.FAdjustExchangeRate,a.fcompactno,a.FNote,cur.FName,cur.FScale,'销售发票',i.FNumber,i.FName,ii.FName,iii.FName,s.FName,t.FName,v.FName+'-'+cast(v.FNumber as Varchar),'','','','','','','',c.FContractBillNo FContractNo,c.FOrderBillNo FOrderNo, 0 FReceiveBillID, (case  when abs(c.FRemainAmount)>=abs(c.FAmount_commit-c.FLinkCheckAmount) then (c.FRemainAmount-c.FAmount_commit+c.FLinkCheckAmount) else c.FRemainAmount end)FRemainAmount, (case  when abs(c.FRemainAmountFor)>=abs(c.FAmountFor_commit-c.FLinkCheckAmountFor) then (c.FRemainAmountFor-c.FAmountFor_commit+c.FLinkCheckAmountFor) else c.FRemainAmountFor end)FRemainAmountFor,a.FCheckStatus,c.FRemainAmount,c.FRemainAmountFor,  (case a.FClassTypeID when 1000002 then c.FStdAmountIncludeTax else c.FStdAmount end)FAmount,  (case a.FClassTypeID when 1000002 then c.FAmountIncludeTax else c.FAmount end)FAmountFor,0,0,0,0,0,0,0,0 from icsale a inner join icsaleEntry c  on a.FInterID=c.FInterID  join t_rp_contact b on a.FInterID=b.FInvoiceID left join t_currency cur on a.FCurrencyID=cur.FCurrencyID left join t_item i on a.FCustID=i.FItemID left join t_item ii on a.FDeptID=ii.FItemID left join t_item iii on a.FEmPID=iii.FItemID left join t_user s on a.FBillerID=s.FUserID left join t_user t on a.FCheckerID=t.FUserID Left join (select v1.FVoucherID,v1.FNumber,v2.Fname FName from t_voucher v1 inner join t_vouchergroup v2 on v1.FGroupid=v2.fgroupid)v on a.FVchInterID=v.FVoucherID where b.FType=3 and b.FInvoiceType<>3  and b.FType not in(8,9) and a.FCheckStatus<>1 and a.FDate>= '2026-01-01' and a.FDate<= '2026-12-31' and a.FItemClassID=1 and  (b.FStatus & 1)=1  and  (b.FStatus & 16)=0  and c.FOrderBillNo='SO''1' and a.FCurrencyID=1
GO
select c.FID,c.FType,c.FClassTypeID,c.FCurrencyID,c.FCustomer,c.FDepartment,c.FEmployee,c.FItemClassID,c.FInterID,c.FPre, c.FIsInit,c.FR5Import,c.FStatus,c.FCheckType, c.FInvoice,c.FRPBillID,c.FBillID, c.FNumber,c.FDate,c.FFIncDate,c.FExchangeRate,c.FCheckStatus,c.FNoteContract, c.FExplanation,c.FCurrencyName,c.FScaleFor,c.FBillTypeName, c.FCustomerNo,c.FCustomerName,c.FDepartmentName,c.FEmployeeName, c.FPrepareName,c.FCheckName,c.FVoucherNumber,c.FReceiveTypeName,c.FSettleName,c.FSettleNo, c.FOrgNumber,c.FARNumber,c.FBankName,c.FBankAccount, c.FContractNo,c.FOrderNo,c.FReceiveBillID, sum(c.FAmount)FAmount,sum(c.FAmountFor)FAmountFor,sum(c.FRemainAmount)FRemainAmount,sum(c.FRemainAmountFor)FRemainAmountFor,sum(c.FRemainAmount)FRemainAmount1,sum(c.FRemainAmountFor)FRemainAmountFor1, sum(c.FReceiveAmountFor)FReceiveAmountFor,sum(c.FReceiveAmount)FReceiveAmount,sum(c.FDiscountAmountFor)FDiscountAmountFor,sum(c.FDiscountAmount) FDiscountAmount, sum(c.FSettleAmount)FSettleAmount,sum(c.FSettleAmountFor)FSettleAmountFor,sum(FSettleDiscount)FSettleDiscount,sum(FSettleDiscountFor)FSettleDiscountFor  into #SumTmpBillCheckList  from #TmpBillCheckList c where 1=1 group by c.FID,c.FType,c.FClassTypeID,c.FCurrencyID,c.FCustomer,c.FDepartment,c.FEmployee,c.FItemClassID,c.FInterID,c.FPre, c.FIsInit,c.FR5Import,c.FStatus,c.FCheckType, c.FInvoice,c.FRPBillID,c.FBillID, c.FNumber,c.FDate,c.FFIncDate,c.FExchangeRate,c.FCheckStatus, c.FNoteContract,c.FExplanation,c.FCurrencyName,c.FScaleFor,FBillTypeName, c.FCustomerNo,c.FCustomerName,c.FDepartmentName,c.FEmployeeName, c.FPrepareName,c.FCheckName,c.FVoucherNumber,c.FReceiveTypeName,c.FSettleName,c.FSettleNo, c.FContractNo,c.FOrderNo,c.FReceiveBillID, c.FOrgNumber,c.FARNumber,c.FBankName,c.FBankAccount
GO
update a  set a.FAmountFor=b.FAmountFor,a.FAmount=b.FAmount from #SumTmpBillCheckList a  join t_rp_contact b on a.FID=b.FID
GO
select c.* from #SumTmpBillCheckList c where c.FRemainAmountFor<>0 order by c.FCustomerNo,c.FDate,c.FNumber,c.FIsinit Desc,c.FType,c.FBillTypeName
GO
select sum(c.FAmount) FAmount,sum(c.FAmountFor) FAmountFor,sum(c.FRemainAmount)FRemainAmount,sum(c.FRemainAmountFor)FRemainAmountFor  from #SumTmpBillCheckList c  where  c.FRemainAmountFor<>0
GO
drop table #TmpBillCheckList
GO
drop table #SumTmpBillCheckList
GO

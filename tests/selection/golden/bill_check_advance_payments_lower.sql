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
insert into #TmpBillCheckList(FID,FClassTypeID,FCurrencyID,FCustomer,FDepartment,FEmployee,FItemClassID,FInterID,FPre,FIsinit,FR5Import,FStatus,FCheckType,FInvoice,FRPBillID,FBillID,FType,FNumber,FDate,FFincDate,FExchangeRate,FNoteContract,FExplanation,FCurrencyName,FScaleFor,FBillTypeName,FCustomerNo,FCustomerName,FDepartmentName,FEmployeeName,FPrePareName,FCheckName,FVoucherNumber,FReceiveTypeName,FSettleName,FSettleNo,FOrgNumber,FARNumber,FBankName,FBankAccount,FContractNo,FOrderNo,FReceiveBillID,FRemainAmount,FRemainAmountFor,FCheckStatus,FRemainAmount1,FRemainAmountFor1,FAmount,FAmountFor,FReceiveAmount,FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,FSettleAmount,FSettleAmountFor,FSettleDiscount,FSettleDiscountFor) select b.FID,a.FClassTypeID,a.FCurrencyID,a.FCustomer,a.FDepartment,a.FEmployee,a.FItemClassID,a.FBillID,a.FPre,0,b.FR5Import,b.FStatus,b.FCheckType,b.FInvoiceID,b.FRPBillID,b.FBillID,b.FType,a.FNumber,a.FDate,a.FFIncDate,a.FAdjustExchangeRate,a.fcontractno,a.FExplanation,cur.FName,cur.FScale, (case a.FRP when 1 then (case a.FPre when 1 then '预收单'when 0 then '收款单'when -1 then '退款单' end)  when 0 then (case a.FPre when 1 then '预付单'when 0 then '付款单'when -1 then '退款单' end) end)FBillTypeName,i.FNumber,i.FName,ii.FName,iii.FName,s.FName,t.FName,v.FName+'-'+cast(v.FNumber as Varchar),x2.FName,x1.FName,a.FSettleNo,a.FOrgNumber,a.FARNumber, (case when a.FClassTypeID  in (1000005 ,1000014 ,1000017) then a.FRPbank when a.fclasstypeid in (1000016 ,1000018, 1000015) then a.FRPBank_Pay end ) FBankName, (case when a.FClassTypeID  in (1000005 ,1000014 ,1000017) then a.FBankAcct  when a.fclasstypeid in (1000016 ,1000018, 1000015) then FBankAcct_Pay end ) FBankAccount,'' FContractNo,''FOrderNo, 0 FReceiveBillID, (case a.FPre when -1 then isnull(c.FSettleAmount,0)*(-1)+isnull(c.FDiscount,0)*(-1) else isnull(c.FSettleAmount,0)+isnull(c.FDiscount,0) end)FRemainAmount, (case a.FPre when -1 then isnull(c.FSettleAmountFor,0)*(-1)+isnull(c.FDiscountFor,0)*(-1) else isnull(c.FSettleAmountFor,0)+isnull(c.FDiscountFor,0) end)FRemainAmountFor,a.FCheckStatus, (case a.FPre when -1 then c.FRemainAmount*(-1) else c.FRemainAmount end)FRemainAmount1, (case a.FPre when -1 then c.FRemainAmountFor*(-1) else c.FRemainAmountFor end)FRemainAmountFor1, (case a.FPre when -1 then c.FSettleAmount*(-1)+c.FDiscount*(-1) else c.FSettleAmount+c.FDiscount end) FAmount,(case a.FPre when -1 then c.FSettleAmountFor*(-1)+c.FDiscountFor*(-1) else c.FSettleAmountFor+c.FDiscountFor end) FAmountFor, (case a.FPre when -1 then c.FReceiveAmount*(-1) else c.FReceiveAmount end)FReceiveAmount, (case a.FPre when -1 then c.FReceiveAmountFor*(-1) else c.FReceiveAmountFor end)FReceiveAmountFor, (case a.FPre when -1 then c.FDiscount*(-1) else c.FDiscount end)FDiscountAmount, (case a.FPre when -1 then c.FDiscountFor*(-1) else c.FDiscountFor end)FDiscountAmountFor, (case a.FPre when -1 then c.FSettleAmount*(-1) else c.FSettleAmount end)FSettleAmount, (case a.FPre when -1 then c.FSettleAmountFor*(-1) else c.FSettleAmountFor end)FSettleAmountFor,0,0 from t_rp_newReceiveBill a inner join t_rp_arbillofsh c on a.FBillID=c.FBillID join t_rp_contact b on a.FBillID=b.FBillID left join t_currency cur on a.FCurrencyID=cur.FCurrencyID left join t_item i on a.FCustomer=i.FItemID left join t_item ii on a.FDepartment=ii.FItemID left join t_item iii on a.FEmployee=iii.FItemID left join t_user s on a.FPreParer=s.FUserID left join t_user t on a.FChecker=t.FUserID Left join t_settle x1 on a.FSettle=x1.FItemID Left join t_rp_systemenum x2 on a.FBillType=x2.FItemID Left join (select v1.FVoucherID,v1.FNumber,v2.Fname FName from t_voucher v1 inner join t_vouchergroup v2 on v1.FGroupid=v2.fgroupid)v on b.FVoucherID=v.FVoucherID where 1=1  and a.FCheckStatus<>1 and c.FID_SRC>0 and c.FClassID_SRC not in(1000019,1000020,1000550,1000551,-71,-81) and a.FBillID not in(select FBillID from t_rp_newcheckinfo where FCheckManer=3 and FIsinit=0 and FType in(5,6)) and a.FPre =1  and a.FRP=0   and b.FType not in(8,9) and a.FCheckStatus<>1 and a.FDate>= '2026-01-01' and a.FDate<= '2026-12-31' and a.FItemClassID=8 and  (b.FStatus & 1)=1  and  (b.FStatus & 16)=0  and a.FCurrencyID=1
GO
select c.FID,c.FType,c.FClassTypeID,c.FCurrencyID,c.FCustomer,c.FDepartment,c.FEmployee,c.FItemClassID,c.FInterID,c.FPre, c.FIsInit,c.FR5Import,c.FStatus,c.FCheckType, c.FInvoice,c.FRPBillID,c.FBillID, c.FNumber,c.FDate,c.FFIncDate,c.FExchangeRate,c.FCheckStatus,c.FNoteContract, c.FExplanation,c.FCurrencyName,c.FScaleFor,c.FBillTypeName, c.FCustomerNo,c.FCustomerName,c.FDepartmentName,c.FEmployeeName, c.FPrepareName,c.FCheckName,c.FVoucherNumber,c.FReceiveTypeName,c.FSettleName,c.FSettleNo, c.FOrgNumber,c.FARNumber,c.FBankName,c.FBankAccount, c.FContractNo,c.FOrderNo,c.FReceiveBillID, sum(c.FAmount)FAmount,sum(c.FAmountFor)FAmountFor,sum(c.FRemainAmount)FRemainAmount,sum(c.FRemainAmountFor)FRemainAmountFor,sum(c.FRemainAmount)FRemainAmount1,sum(c.FRemainAmountFor)FRemainAmountFor1, sum(c.FReceiveAmountFor)FReceiveAmountFor,sum(c.FReceiveAmount)FReceiveAmount,sum(c.FDiscountAmountFor)FDiscountAmountFor,sum(c.FDiscountAmount) FDiscountAmount, sum(c.FSettleAmount)FSettleAmount,sum(c.FSettleAmountFor)FSettleAmountFor,sum(FSettleDiscount)FSettleDiscount,sum(FSettleDiscountFor)FSettleDiscountFor  into #SumTmpBillCheckList  from #TmpBillCheckList c where 1=1 group by c.FID,c.FType,c.FClassTypeID,c.FCurrencyID,c.FCustomer,c.FDepartment,c.FEmployee,c.FItemClassID,c.FInterID,c.FPre, c.FIsInit,c.FR5Import,c.FStatus,c.FCheckType, c.FInvoice,c.FRPBillID,c.FBillID, c.FNumber,c.FDate,c.FFIncDate,c.FExchangeRate,c.FCheckStatus, c.FNoteContract,c.FExplanation,c.FCurrencyName,c.FScaleFor,FBillTypeName, c.FCustomerNo,c.FCustomerName,c.FDepartmentName,c.FEmployeeName, c.FPrepareName,c.FCheckName,c.FVoucherNumber,c.FReceiveTypeName,c.FSettleName,c.FSettleNo, c.FContractNo,c.FOrderNo,c.FReceiveBillID, c.FOrgNumber,c.FARNumber,c.FBankName,c.FBankAccount
GO
update a  set a.FAmountFor=b.FAmountFor,a.FAmount=b.FAmount from #SumTmpBillCheckList a  join t_rp_contact b on a.FID=b.FID
GO
update a  set a.FDiscountAmountFor=b.FDiscountAmountFor,a.FDiscountAmount=b.FDiscountAmount,          a.FReceiveAmountFor=b.FReceiveAmountFor,a.FReceiveAmount=b.FReceiveAmount from #SumTmpBillCheckList a  inner join(select a.FBillID,(case a.FPre when -1 then b.FDiscountAmountFor*(-1)  else b.FDiscountAmountFor end)FDiscountAmountFor, (case a.FPre when -1 then b.FDiscountAmount*(-1) else b.FDiscountAmount end) FDiscountAmount, (case a.FPre when -1 then b.FReceiveAmount*(-1) else b.FReceiveAmount end) FReceiveAmount, (case a.FPre when -1 then b.FReceiveAmountFor*(-1)else b.FReceiveAmountFor end) FReceiveAmountFor from(select t1.FBillID,sum(FDiscountFor)FDiscountAmountFor,sum(FDiscount)FDiscountAmount, (case t2.Fmulcy when 1 then sum(t1.FSettleAmountFor) else sum(t1.FReceiveAmountFor) end ) FReceiveAmountFor, (case t2.Fmulcy when 1 then sum(t1.FSettleAmount) else sum(t1.FReceiveAmount) end ) FReceiveAmount from t_rp_arbillofsh t1 inner join t_rp_newreceivebill t2 on (t1.fbillid=t2.fbillid ) group by t1.FBillID,t2.FMulcy)b inner join t_rp_newreceivebill a on b.FBIlliD=a.fBIllID)b on a.FInterID=b.FBIllID  and a.FIsInit=0
GO
select c.* from #SumTmpBillCheckList c where c.FRemainAmountFor<>0 order by c.FCustomerNo,c.FDate,c.FNumber,c.FIsinit Desc,c.FType,c.FBillTypeName
GO
select sum(c.FAmount) FAmount,sum(c.FAmountFor) FAmountFor,sum(c.FRemainAmount)FRemainAmount,sum(c.FRemainAmountFor)FRemainAmountFor  from #SumTmpBillCheckList c  where  c.FRemainAmountFor<>0
GO
drop table #TmpBillCheckList
GO
drop table #SumTmpBillCheckList
GO

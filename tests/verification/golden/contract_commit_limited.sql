set nocount on 
declare @CheckInfo nvarchar(500) 
set @CheckInfo=''
update t2 set freceiveamountfor=t2.FReceiveamountfor-t1.FReceiveamountfor,freceiveamount=t2.FReceiveamount-t1.FReceiveamount,
   @CheckInfo=case when @CheckInfo=''and (case when t3.FRP=1 then 0 else 1 end) =1                         then case when (t2.FAmountIncludeTaxFor<t2.FReceiveamountfor-t1.FReceiveamountfor) or (t2.FAmountIncludeTax<t2.FReceiveamount-t1.FReceiveamount) 
                                     then convert(nvarchar(255),t3.FContractNo) + '第' + convert(nvarchar(10),t2.FIndex)
                           else @CheckInfo end 
              else @CheckInfo end 
 From ( select FContractEntryid,Sum(FCheckamountfor) FReceiveAmountfor,Sum(FCheckamount) FReceiveAmount from (select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount from t_rp_checkEntry c
 inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID and ftransfer=1 and a.fID in (3,4)
 inner join t_rp_contact b on a.FContactID=b.FID and b.FType=4 inner join ICPurchaseEntry d on d.FInterID=b.FInvoiceid and c.Fentryid=d.FEntryID
 Union All select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount from t_rp_checkEntry c
 inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID  and ftransfer=1 and a.fID in (3,4)
 inner join t_rp_contact b on a.FContactID=b.FID and b.FType=3 inner join ICSaleEntry d on d.FInterID=b.FInvoiceid and c.Fentryid=d.FEntryID
 Union All select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount from t_rp_checkEntry c
 inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID  and ftransfer=1 and a.fID in (3,4)
 inner join t_rp_contact b on a.FContactID=b.FID and b.FType in (1,2) inner join t_rp_ArpbillEntry d on d.FBillID=b.FRPbillID and c.Fentryid=d.FEntryID
 Union All select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount from t_rp_checkEntry c
 inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID  and ftransfer=1 and a.fID in (3,4)
 inner join t_rp_contact b on a.FContactID=b.FID and b.FType in (1,2,3,11,12,13,4,14) inner join t_rp_BegDataEntry d on d.FInterID=b.FBegID and c.Fentryid=d.FEntryID
 ) t Group by FContractEntryID ) t1
 inner join t_rpcontractEntry t2 on t1.FContractEntryID=t2.FEntryid and t1.FContractEntryID>0
 inner join t_rpcontract t3 on t2.FContractID=t3.FContractID
 if len(@Checkinfo)>0 select @CheckInfo as FCheckInfo 

GO

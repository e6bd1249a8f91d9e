update t_rp_arpbillEntry set FCheckQty=FCheckQty+(2),
 FRemainQty=FRemainQty-(2),
 FCheckAmount=FCheckAmount+30,
 FCheckAmountFor=FCheckAmountFor+(31.5),
 FRemainAmount=FRemainAmount-(30),
 FRemainAmountFor=FRemainAmountFor-(31.5)
 where FBillID=41 and FEntryID=1
GO
update t_rp_arpbillEntry set FLinkCheckAmount=FLinkCheckAmount+(30)       ,FLinkCheckAmountFor=FLinkCheckAmountFor+(31.5)       ,FLinkCheckQty=FLinkCheckQty+(2) where FBillID=41 and FEntryID=1
GO

 update t_RP_Contact 
 set FDue=2,
 FRemainAmount=FRemainAmount-(30), FRemainAmountFor=FRemainAmountFor-(31),
 FStatus=FStatus | 4,FCheckType= 3
 where FID=7
 update icsale set FArapStatus=FArapStatus | 4 , FCheckStatus=2, FCheckAmount=FCheckAmount+30,
 FCheckAmountFor=FCheckAmountFor+31,
 FRemainAmount=FRemainAmount-(30),
 FRemainAmountFor=FRemainAmountFor-(31)
 where FInterID=41
GO

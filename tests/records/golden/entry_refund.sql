update t_rp_arbillofsh set FCheckQty=FCheckQty+(2),
 FRemainQty=FRemainQty-(2),
 FCheckAmount=FCheckAmount+-20,
 FCheckAmountFor=FCheckAmountFor+(-21),
 FRemainAmount=FRemainAmount-(20),
 FRemainAmountFor=FRemainAmountFor-(21)
 where FBillID=52 and FIndex=1
GO

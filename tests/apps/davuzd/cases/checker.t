# A verification is recorded under the user whose token made it: the service fills the checker
# of the new records with the caller, and refuses a clerk's save that names another checker.
$ POST /v1/NewBillCheck/SaveCheckinfo as clerk
< @settlement.json
= 403
> "description": "vctBill[0].FChecker names another user than the caller (16395); a verification is recorded under the user whose token made it"

$ davuz sql ledger.db "select count(*) as n from t_RP_NewCheckInfo"
| n
| -
| 0
| (1 row)

$ POST /v1/NewBillCheck/SaveCheckinfo as clerk
< @clerk_settlement.json
= 200
> "FChecker": 16395

$ davuz sql ledger.db "select FContactID, FChecker from t_RP_NewCheckInfo order by FInterID"
| FContactID | FChecker
| -----------+---------
|          4 |    16395
|         28 |    16395
| (2 rows)

# Saving over HTTP on the demo ledger: customer 1004's receipt SKD000004 (4000.00) settles its
# sales invoice XSFP000004 (2759.46). A refusal answers 409 with the documents' amounts now.
$ POST /v1/NewBillCheck/SaveCheckinfo
< @over_settlement.json
= 409
> "number": "0x800440B2", "source": "Davuzevoro.SaveCheckinfo"
> XSFP000004 
> "documents": [
> {"FContactID": 4, "FNumber": "XSFP000004", "FAmount": "2759.46", "FAmountFor": "2759.46", "FRemainAmount": "2759.46", "FRemainAmountFor": "2759.46"},
> {"FContactID": 28, "FNumber": "SKD000004", "FAmount": "4000", "FAmountFor": "4000", "FRemainAmount": "4000", "FRemainAmountFor": "4000"}

$ davuz sql ledger.db "select count(*) as n from t_RP_NewCheckInfo"
| n
| -
| 0
| (1 row)

# With an Idempotency-Key the save runs once; its retry answers the stored result and writes
# nothing; the same key with another body is refused.
$ POST /v1/NewBillCheck/SaveCheckinfo
H Idempotency-Key: settle-4-with-28
< @settlement.json
= 200
> "result": null,
> "FRemainAmount": "0"
> "FID": 1

$ POST /v1/NewBillCheck/SaveCheckinfo
H Idempotency-Key: settle-4-with-28
< @settlement.json
= 200
h Idempotent-Replayed: true
> "FRemainAmount": "0"
> "FID": 1

$ POST /v1/NewBillCheck/SaveCheckinfo
H Idempotency-Key: settle-4-with-28
< @over_settlement.json
= 422
> "the Idempotency-Key was used before with another request; a new request needs a new key"

$ davuz sql ledger.db "select FID, FContactID, FCheckAmount from t_RP_NewCheckInfo order by FInterID select FMethod, FStatus from t_rp_IdempotencyKey"
| FID | FContactID | FCheckAmount
| ----+------------+-------------
|   1 |          4 |      2759.46
|   1 |         28 |      2759.46
| (2 rows)
|
| FMethod                    | FStatus
| ---------------------------+--------
| NewBillCheck.SaveCheckinfo |     200
| (1 row)

# A second save of the same invoice: nothing is left on it.
$ POST /v1/NewBillCheck/SaveCheckinfo
< @settlement.json
= 409
> "FContactID": 4, "FNumber": "XSFP000004", "FAmount": "2759.46", "FAmountFor": "2759.46", "FRemainAmount": "0"

# Undo, then undo again: the second is a business refusal.
$ POST /v1/NewBillCheck/UnDoCheck
< {"Vect": [{"FID": 1}], "arp": true, "CheckID": 1}
= 200
> "Vect": [

$ POST /v1/NewBillCheck/UnDoCheck
< {"Vect": [{"FID": 1}], "arp": true, "CheckID": 1}
= 409
> "number": "0x800440BE"

$ davuz sql ledger.db "select FID, FRemainAmount from t_RP_Contact where FID in (4, 28) order by FID"
| FID | FRemainAmount
| ----+--------------
|   4 |       2759.46
|  28 |       4000.00
| (2 rows)

# The record writer's writes join the key's transaction as well.
$ POST /v1/clsCheckInfo/SaveCheckinfo
H Idempotency-Key: record-1
< {"propBill": {"FContactID": 4, "FID": 7, "FCheckAmount": "100.5", "FCheckAmountFor": "100.5", "FRP": 1, "FCheckDate": "2026-12-15"}}
= 200
> "result": {"FInterID": 

$ POST /v1/clsCheckInfo/SaveCheckinfo
H Idempotency-Key: record-1
< {"propBill": {"FContactID": 4, "FID": 7, "FCheckAmount": "100.5", "FCheckAmountFor": "100.5", "FRP": 1, "FCheckDate": "2026-12-15"}}
= 200
h Idempotent-Replayed: true

$ davuz sql ledger.db "select count(*) as n from t_RP_NewCheckInfo where FID=7"
| n
| -
| 1
| (1 row)

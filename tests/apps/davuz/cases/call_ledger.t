# davuz call on the demo ledger: a query answers a recordset as {"fields", "rows"}; a record
# writer's save answers its Dictionary and gives back its by-reference argument.
$ davuz init ledger.db --demo
> created

$ echo '{"props": {"bArp": true, "iCheckType": 0, "iBillType": 1, "iCheckmanner": 0, "sFilter": "b.FCustomer=1004"}}' > list.json && davuz call ledger.db NewBillCheck.getlist --args list.json
> {
>   "result": {
>     "fields": [
> {"name": "FID", "type": 3, "size": 0},
> "rows": [
> "800", "800"
> "QTYS000002"
> "2759.46", "2759.46"
> "XSFP000004"
> "byref": {
> "props": {"bArp": true, "iCheckType": 0, "iBillType": 1, "iCheckmanner": 0, "sFilter": "b.FCustomer=1004"}

$ echo '{"iType": 3, "lngInvoiceID": 4}' | davuz call ledger.db CheckInfos.GetItemBalList --args - --trace-sql
> {"name": "FCheckAmount", "type": 6, "size": 0}
> "rows": []
! -- T-SQL
! from t_rp_CheckEntry

$ echo '{"propBill": {"FContactID": 4, "FID": 1, "FCheckAmount": "100.5", "FCheckAmountFor": "100.5", "FRP": 1, "FCheckDate": "2026-12-15"}}' | davuz call ledger.db clsCheckInfo.SaveCheckinfo --args -
| {
|   "result": {"FInterID": 1, "FID": 1},
|   "byref": {
|     "propBill": {"FContactID": 4, "FID": 1, "FCheckAmount": "100.5", "FCheckAmountFor": "100.5", "FRP": 1, "FCheckDate": "2026-12-15"}
|   }
| }

# The record is in the ledger, money exact.
$ davuz sql ledger.db "select FInterID, FID, FContactID, FCheckAmount, FCheckDate from t_RP_NewCheckInfo"
| FInterID | FID | FContactID | FCheckAmount | FCheckDate
| ---------+-----+------------+--------------+-----------
|        1 |   1 |          4 |       100.50 | 2026-12-15
| (1 row)

# The calling user named by --user; an unknown one is refused before anything runs.
$ echo '{"arp": true}' | davuz call ledger.db CheckInfos.GetCheckID --args - --user clerk
> "result": {
? 0

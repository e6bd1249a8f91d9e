# davuz call of NewBillCheck.SaveCheckinfo on the demo ledger: customer 1004's receipt SKD000004
# (4000.00) settles its sales invoice XSFP000004 (2759.46, entries 47.46 and 2712.00).
$ davuz init ledger.db --demo
> created

# Asking for more than the invoice holds: the component's error as JSON, exit 1, nothing written.
$ echo '{"vctBill": [{"FContactID": 4, "FCheckType": 0, "FCheckManer": 1, "FCheckDate": "2026-12-15", "FChecker": 16394, "FCheckAmount": "5000", "FCheckAmountFor": "5000", "FType": 3, "FIsInit": 0, "FBillID": 4, "FRP": 1, "FCustomer": 1004, "FCurrencyID": 1, "FExchangeRate": 1}, {"FContactID": 28, "FCheckType": 0, "FCheckManer": 1, "FCheckDate": "2026-12-15", "FChecker": 16394, "FCheckAmount": "5000", "FCheckAmountFor": "5000", "FType": 5, "FIsInit": 0, "FBillID": 4, "FRP": 1, "FCustomer": 1004, "FCurrencyID": 1, "FExchangeRate": 1}], "vctDetail": [{"FContactID": 4, "FType": 3, "FIsInit": 0, "FBillID": 4, "FEntryID": 1, "FCheckAmount": "5000", "FCheckAmountFor": "5000", "FCheckQuantity": 0}], "arp": true}' | davuz call ledger.db NewBillCheck.SaveCheckinfo --args - --lang en
> "error": {"number": "0x800440B2", "source": "Davuzevoro.SaveCheckinfo", "description": "
> XSFP000004
? 1

$ davuz sql ledger.db "select count(*) as n from t_RP_NewCheckInfo"
| n
| -
| 0
| (1 row)

# The settlement: the rows come back as the save left them (verification number, remaining
# amounts), and the entry lines with the record they belong to.
$ davuz call ledger.db NewBillCheck.SaveCheckinfo --args "$CASES/settlement.json"
> "result": null,
> "byref": {
> "vctBill": [
> {"FContactID": 4,
> "FRemainAmount": "0"
> "FID": 1
> {"FContactID": 28,
> "FRemainAmount": "1240.54"
> "FID": 1
> "vctDetail": [
> "FEntryID": 1,
> "FInterID": 1
> "FEntryID": 2,
> "FInterID": 1
> {"FContactID": 28,
> "FInterID": 2

$ davuz sql ledger.db "select FID, FNumber, FRemainAmount from t_RP_Contact where FID in (4, 28) order by FID"
| FID | FNumber    | FRemainAmount
| ----+------------+--------------
|   4 | XSFP000004 |          0.00
|  28 | SKD000004  |       1240.54
| (2 rows)

# Undo: Vect comes back filled with the records undone and their entry sums; the ledger is restored.
$ echo '{"Vect": [{"FID": 1}], "arp": true, "CheckID": 1}' | davuz call ledger.db NewBillCheck.UnDoCheck --args -
> "result": null,
> "byref": {
> "Vect": [
> "FInterID": 1,
> "FContactID": 4,
> "vctDetail": [
> "FInterID": 2,
> "FContactID": 28,

$ davuz sql ledger.db "select FID, FRemainAmount from t_RP_Contact where FID in (4, 28) order by FID select count(*) as n from t_RP_NewCheckInfo"
| FID | FRemainAmount
| ----+--------------
|   4 |       2759.46
|  28 |       4000.00
| (2 rows)
|
| n
| -
| 0
| (1 row)

# Undoing it again: refused with the component's message, in the caller's language.
$ echo '{"Vect": [{"FID": 1}], "arp": true, "CheckID": 1}' | davuz call ledger.db NewBillCheck.UnDoCheck --args - --lang en
> "error": {"number": "0x800440BE"
? 1

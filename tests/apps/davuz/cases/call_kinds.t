# davuz call of the verification kinds that make documents, on the payable side of the demo
# ledger: supplier 2006's advance payment YFD000022 moved to supplier 2007 (kind 4), and
# supplier 2001's payment FKD000017 set against customer 1001's receipt SKD000001 (kind 6);
# each saved, then undone with every document it made.
$ davuz init ledger.db --demo
> created

$ echo '{"vctBill": [{"FContactID": 60, "FCheckType": 4, "FCheckManer": 1, "FCheckDate": "2026-12-15", "FChecker": 16394, "FCheckAmount": "1000", "FCheckAmountFor": "1000", "FType": 6, "FIsInit": 0, "FBillID": 22, "FRP": 0, "FPre": 1, "FItemClassID": 8, "FCustomer": 2006, "FCurrencyID": 1, "FExchangeRate": 1, "FNumber": "YFD000022", "FItemClassID2": 8, "FTransferCustomer": 2007, "CustomerName": "2007", "BillNumber": "YFD000022"}], "vctDetail": [{"FContactID": 60, "FType": 6, "FIsInit": 0, "FBillID": 22, "FEntryID": 1, "FCheckAmount": "1000", "FCheckAmountFor": "1000", "FCheckQuantity": 0}], "arp": false}' | davuz call ledger.db NewBillCheck.SaveCheckinfo --args -
> "FZXID": 24
> "FPreToPre": 1
> "FIsNew": 1

$ davuz sql ledger.db "select FID, FRP, FType, FPre, FCustomer, FAmount, FRemainAmount from t_RP_Contact where FID>63 order by FID"
| FID | FRP | FType | FPre | FCustomer | FAmount  | FRemainAmount
| ----+-----+-------+------+-----------+----------+--------------
|  64 |   0 |     6 |    1 |      2007 |  1000.00 |       1000.00
|  65 |   0 |     6 |   -1 |      2006 | -1000.00 |          0.00
| (2 rows)

$ echo '{"Vect": [{"FID": 1}], "arp": false, "CheckID": 1}' | davuz call ledger.db NewBillCheck.UnDoCheck --args -
> "result": null

$ davuz sql ledger.db "select count(*) as n from t_RP_Contact where FID>63 or (FID=60 and FRemainAmount<>5000) select count(*) as n from t_rp_NewReceiveBill where FBillID>23"
| n
| -
| 0
| (1 row)
|
| n
| -
| 0
| (1 row)

$ echo '{"vctBill": [{"FContactID": 55, "FCheckType": 6, "FCheckManer": 1, "FCheckDate": "2026-12-15", "FChecker": 16394, "FCheckAmount": "500", "FCheckAmountFor": "500", "FType": 6, "FIsInit": 0, "FBillID": 17, "FRP": 0, "FPre": 0, "FItemClassID": 8, "FCustomer": 2001, "FCurrencyID": 1, "FExchangeRate": 1, "FNumber": "FKD000017"}, {"FContactID": 25, "FCheckType": 6, "FCheckManer": 1, "FCheckDate": "2026-12-15", "FChecker": 16394, "FCheckAmount": "500", "FCheckAmountFor": "500", "FType": 5, "FIsInit": 0, "FBillID": 1, "FRP": 1, "FPre": 0, "FItemClassID": 1, "FCustomer": 1001, "FCurrencyID": 1, "FExchangeRate": 1, "FNumber": "SKD000001", "FOpposite": 1}], "vctDetail": [], "arp": false}' | davuz call ledger.db NewBillCheck.SaveCheckinfo --args -
> "FTransfer": 3

$ davuz sql ledger.db "select FRP, FType, FPre, FCustomer, FAmount, FRemainAmount from t_RP_Contact where FID>63 order by FID"
| FRP | FType | FPre | FCustomer | FAmount | FRemainAmount
| ----+-------+------+-----------+---------+--------------
|   0 |     6 |   -1 |      2001 | -500.00 |          0.00
|   1 |     5 |   -1 |      1001 | -500.00 |          0.00
| (2 rows)

$ echo '{"Vect": [{"FID": 1}], "arp": false, "CheckID": 1}' | davuz call ledger.db NewBillCheck.UnDoCheck --args -
> "result": null

$ davuz sql ledger.db "select FID, FRemainAmount from t_RP_Contact where FID in (25, 55) or FID>63 order by FID select count(*) as n from t_RP_NewCheckInfo"
| FID | FRemainAmount
| ----+--------------
|  25 |       1000.00
|  55 |       1500.00
| (2 rows)
|
| n
| -
| 0
| (1 row)

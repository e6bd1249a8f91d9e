# davuz autocheck on the demo ledger: every customer's open documents settled against each other,
# first as a dry run that writes nothing, then for real, then again with nothing left to do.
$ davuz init ledger.db --demo
> created

# The dry run shows each verification that would be made and which side keeps the balance.
$ davuz autocheck ledger.db --date 2026-12-31 --to 1002 --dry-run
> partner 1001 (C001 北京宏达贸易有限公司): net balance 8839.40 stays on the invoice/bill side
> SKD000001  | 2026-11-03 | receipt/payment | 1000.00 |  1000.00 |    0.00 | full
> QTYS000001 | 2026-10-12 | invoice/bill    | 1500.00 |     0.00 | 1500.00 | keeps its balance
> XSFP000001 | 2026-10-06 | invoice/bill    | 8339.40 |  1000.00 | 7339.40 | partial
> would settle 2 of 2 partners: 2 verifications, 1050.85 to be settled (dry run: nothing written)
! autocheck: 1/2 partner 1001 (C001 北京宏达贸易有限公司): would settle, 2 documents, 1000.00
! autocheck: 2/2 partner 1002 (C002 上海宏达贸易有限公司): would settle, 2 documents, 50.85

$ davuz sql ledger.db "select count(*) as n from t_RP_NewCheckInfo"
| n
| -
| 0
| (1 row)

# The run: one verification per partner, progress as plain lines when stderr is no terminal.
$ davuz autocheck ledger.db --date 2026-12-31 --to 1004
| Partner | Number | Name                 | Result  | Verification | Documents | Settled
| --------+--------+----------------------+---------+--------------+-----------+--------
|    1001 | C001   | 北京宏达贸易有限公司 | settled |            1 |         2 | 1000.00
|    1002 | C002   | 上海宏达贸易有限公司 | settled |            2 |         2 |   50.85
|    1003 | C003   | 广州宏达贸易有限公司 | settled |            3 |         2 |  678.00
|    1004 | C004   | 深圳宏达贸易有限公司 | settled |            4 |         3 | 3559.46
| (4 rows)
| settled 4 of 4 partners: 4 verifications, 5288.31 settled
! autocheck: 4/4 partner 1004 (C004 深圳宏达贸易有限公司): settled, verification 4, 3 documents, 3559.46

$ davuz sql ledger.db "select FID, FNumber, FRemainAmount, FStatus & 4 as verified from t_RP_Contact where FCustomer=1001 and FRP=1 order by FID"
> XSFP000001 |       7339.40 |        4
> SKD000001  |          0.00 |        4

# Again: what stays open lies on one side only; nothing more is written.
$ davuz autocheck ledger.db --date 2026-12-31 --to 1004 --json
> "status": "nothing_open"
> "totals": {"partners": 4, "settled": 0, "nothing_open": 4, "refused": 0, "verifications": 0, "amount": "0"}

# A partner that cannot be settled automatically is reported; the run goes on past it.
$ davuz sql ledger.db "update t_RP_Contact set FCheckType=3 where FCustomer=1006 and FRP=1 and FType=3"
> row

$ davuz autocheck ledger.db --date 2026-12-31 --from 1005 --to 1007
> 1006 | C006   | 南京宏达贸易有限公司 | refused
> 1007 | C007   | 成都宏达贸易有限公司 | settled
> refused 1 partners (nothing of them written):
>   1006 (C006 南京宏达贸易有限公司): 0x800440A2 You should Check this bill by  BillNo 
? 1

$ davuz sql ledger.db "select count(*) as n from t_RP_NewCheckInfo where FCustomer=1006"
| n
| -
| 0
| (1 row)

$ davuz autocheck ledger.db --side sideways
! --side
? 2

$ davuz autocheck ledger.db --date 2026-02-30
! --date 2026-02-30 is not a calendar date
? 2

# Both methods through davuz call: customer 1002's receipt SKD000002 verified by association with
# the invoice line it is linked to, then customer 1003 settled automatically.
$ davuz init calls.db --demo
> created

$ echo '{"propBill": {"FBillID": 2, "FRP": true, "FCheckDate": "2026-12-15", "FChecker": 16394}}' | davuz call calls.db NewBillCheck.SaveCheckByNumber --args -
> "result": null,
> "FCheckDate": "2026-12-15"

$ echo '{"arp": true, "prop": {"CustomerID": 1003, "FCheckDate": "2026-12-31", "CurrencyID": 1}}' | davuz call calls.db NewBillCheck.AutoCheck --args -
> "result": null,

$ davuz sql calls.db "select FID, FContactID, FCheckAmount, FRemainAmount, FExplanation from t_RP_NewCheckInfo order by FInterID"
| FID | FContactID | FCheckAmount | FRemainAmount | FExplanation
| ----+------------+--------------+---------------+---------------
|   1 |         26 |        50.85 |          0.00 | 按关联关系核销
|   1 |          2 |        50.85 |         94.92 | 按关联关系核销
|   2 |          3 |       678.00 |       1559.40 | 自动核销
|   2 |         27 |       678.00 |          0.00 | 自动核销
| (4 rows)

# A partner is required.
$ echo '{"arp": true, "prop": {"FCheckDate": "2026-12-31", "CurrencyID": 1}}' | davuz call calls.db NewBillCheck.AutoCheck --args - --lang en
> "error": {"number": "0x800440B6", "source": "davuzEvoro.NewBillCheck.AutoCheck", "description": "No business partner was given for automatic verification"}
? 1

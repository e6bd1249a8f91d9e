# Automatic verification by row allocation through davuz call on the demo ledger: customer
# 1002's linked receipt is verified by association first, customer 1001's open lines are
# allocated and saved as one verification; and the allocation recordset of candidate rows.
$ davuz init ledger.db --demo
> created

$ echo '{"prop": {"FRP": 1, "bArp": true, "CustomerID": 1002, "FCheckType": 0, "FCheckManer": 1, "FCheckDate": "2026-12-31", "UserID": 16394, "DateFrom": "2026-01-01", "DateTo": "2026-12-31", "ItemClassID": 1, "CurrencyID": 1}}' | davuz call ledger.db NewBillCheck.DoAutocheck --args -
> "result": {"FFlag": 0, "FMsg": ""}

$ echo '{"prop": {"FRP": 1, "bArp": true, "CustomerID": 1001, "FCheckType": 0, "FCheckManer": 1, "FCheckDate": "2026-12-31", "UserID": 16394, "DateFrom": "2026-01-01", "DateTo": "2026-12-31", "ItemClassID": 1, "CurrencyID": 1}}' | davuz call ledger.db NewBillCheck.DoAutocheck --args -
> "result": {"FFlag": 0, "FMsg": ""}

$ davuz sql ledger.db "select FID, FContactID, FCheckAmount, FRemainAmount, FExplanation, FCheckManer from t_RP_NewCheckInfo order by FInterID"
| FID | FContactID | FCheckAmount | FRemainAmount | FExplanation   | FCheckManer
| ----+------------+--------------+---------------+----------------+------------
|   1 |         26 |        50.85 |          0.00 | 按关联关系核销 |           3
|   1 |          2 |        50.85 |         94.92 | 按关联关系核销 |           3
|   2 |          1 |      1000.00 |       7339.40 | 自动核销       |           1
|   2 |         25 |      1000.00 |          0.00 | 自动核销       |           1
| (4 rows)

# A partner the ledger does not know: the answer, not an error.
$ echo '{"prop": {"FRP": 1, "CustomerID": 999}}' | davuz call ledger.db NewBillCheck.DoAutocheck --args - --lang en
> "result": {"FFlag": -1, "FMsg": "999:The accounting item ID does not exist"}

# Candidate rows into the allocation recordset of 49 fields: the amounts change sign.
$ davuz call ledger.db NewBillCheck.SetAutoCheckRs --args "$CASES/candidate_rows.json"
> "result": true,
> "rs0": {
> {"name": "FRemark", "type": 3, "size": 0}

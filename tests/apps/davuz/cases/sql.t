# davuz sql: every result set of a batch as an aligned table, or as JSON.
$ davuz init ledger.db
> created

$ davuz sql ledger.db "select 1 as FID, 'first' as FName; select 2 as FID, 'second' as FName"
| FID | FName
| ----+------
|   1 | first
| (1 row)
|
| FID | FName
| ----+-------
|   2 | second
| (1 row)

# T-SQL needs no separators between statements; money is exact and shows its cents.
$ davuz sql ledger.db "select cast(0.1 as money) + cast(0.2 as money) as FAmount select 'x' as FNote"
| FAmount
| -------
|    0.30
| (1 row)
|
| FNote
| -----
| x
| (1 row)

# Columns line up in terminal columns: a Chinese character takes two.
$ davuz sql ledger.db "select '人民币' as FName, 1 as FID union all select 'USD', 22"
| FName  | FID
| -------+----
| 人民币 |   1
| USD    |  22
| (2 rows)

# The batch from standard input, and the same result sets as JSON.
$ echo "select 7 as FID, null as FNote; select 'b' as x" | davuz sql ledger.db - --json
> "result_sets": [
> "fields": [
> {"name": "FID"
> "rows": [
> [7, null]
> ["b"]
> "rows_affected": -1

$ davuz sql ledger.db "select FName from t_User order by FUserID" --trace-sql
> administrator
! -- T-SQL
! select FName from t_User order by FUserID

# A statement the database rejects: its error, exit 1.
$ davuz sql ledger.db "select * from t_NoSuchTable"
! davuz: error 0x80040E14
! t_NoSuchTable
? 1

$ davuz sql ledger.db "select * from t_NoSuchTable" --json
> "error": {
> "number": "0x80040E14"
? 1

# sql never creates a database file.
$ davuz sql nothing.db "select 1"
! no ledger database nothing.db
? 2

$ test ! -e nothing.db && echo "not created"
| not created

$ davuz sql ledger.db "   "
! no T-SQL to run
? 2

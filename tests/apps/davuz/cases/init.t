# davuz init: a new ledger file, never an existing one overwritten without --force.
$ davuz init ledger.db
> created ledger.db: schema and installation rows

$ davuz sql ledger.db "select FName from t_User where FUserID=16394"
> administrator

# The file exists: refused, and the ledger is left as it was.
$ davuz init ledger.db
! ledger.db exists; it is not overwritten (use --force to replace it)
? 2

$ davuz sql ledger.db "insert into t_Currency (FCurrencyID, FNumber, FName) values (2, 'USD', 'US Dollar')"
> (1 row affected)

$ davuz init ledger.db --force
> created ledger.db

# --force gave a fresh ledger: the added currency is gone.
$ davuz sql ledger.db "select count(*) as n from t_Currency where FCurrencyID=2"
| n
| -
| 0
| (1 row)

$ davuz init missing/ledger.db
! the directory
! does not exist; create it first
? 2

$ mkdir adir && davuz init adir
! adir is a directory
? 2

$ davuz init
! init needs a database file
? 2

# --demo adds the sample ledger; money shows with its cents.
$ davuz init demo.db --demo
> created demo.db: schema and installation rows and the demo ledger

$ davuz sql demo.db "select FNumber, FAmount, FRemainAmount from t_RP_Contact where FID=22"
| FNumber    | FAmount | FRemainAmount
| -----------+---------+--------------
| QTYS000002 |  800.00 |        800.00
| (1 row)

# SQL Server instead of a file: init --sqlserver installs on an empty database. A server that
# cannot be reached fails at once naming it, and the password appears nowhere.
$ davuz init --sqlserver "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=ledger;User ID=sa;Password=Secret-Pa55"
! Cannot connect to server '127.0.0.1,1'
? 1

$ davuz init --sqlserver "Provider=SQLOLEDB;Data Source=127.0.0.1,1;User ID=sa;Password=Secret-Pa55" 2>&1 | grep -c Secret-Pa55
| 0
? 1

$ davuz sql "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Password=Secret-Pa55" "select 1"
! server '127.0.0.1,1'
? 1

$ davuz init --sqlserver ledger.db
! --sqlserver takes a connection
? 2

$ davuz init --sqlserver "Provider=SQLite;Data Source=x.db"
! names the embedded engine
? 2

$ davuz init
! init needs a database file
? 2

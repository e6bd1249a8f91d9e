# davuz demo: the walk-through runs to its end on a temporary ledger and leaves nothing behind.
$ davuz demo
> == 1.
> Demo finished.

$ ls | wc -l
| 0

$ davuz demo --lang chs
> 演示结束。

# With a file named, the demo ledger stays for inspection; an existing one needs --force.
$ davuz demo demo.db
> demo.db
> Demo finished.

$ davuz sql demo.db "select count(*) as n from t_rp_LockTable"
| n
| -
| 1
| (1 row)

$ davuz demo demo.db
! demo.db exists
? 2

$ davuz demo demo.db --force
> Demo finished.

# davuz demo: the walk-through runs to its end on a temporary ledger and leaves nothing behind.
$ davuz demo
> == 1.
> == 4. Save a settlement
> 1240.54
> == 5. Save a partial settlement
> 740.54
> == 6. The verification log
> 3259.46
> == 7. Undo the partial settlement
> 800.00 |        800.00
> == 8. Transfer 300.00 of the other receivable
>   1005 | QTYS000007 |  300.00 |        300.00
> == 9. Offset 300.00 of an advance receipt
>   2006 | TKD000025  | -300.00 |          0.00
> == 10. Both in the verification log
> Advance receipt against advance payment
> == 11. Undo both
> (0 rows)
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

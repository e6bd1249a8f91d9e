# The command line as a whole: help on every command, usage errors with exit code 2.
$ davuz --help
> init
> sql
> call
> demo
> Exit codes: 0 done, 1 the database or the component raised an error, 2 a usage error.

$ davuz call --help
> --args
> --user
> --lang
> --sdsn
> --trace-sql

$ davuz init --help
> --demo
> --force

$ davuz sql --help
> --json

$ davuz demo --help
> --lang

$ davuz
! A subcommand is required
? 2

$ davuz frobnicate
! unknown command "frobnicate"
? 2

$ davuz methods clsCheckInfo
| clsCheckInfo.SaveCheckinfo(ByVal sdsn As String, ByRef propBill As Dictionary) As Dictionary
| clsCheckInfo.SaveCheckEntry(ByVal sdsn As String, ByRef propDetail As Dictionary)
| clsCheckInfo.UpdateCheckDetailinfo(ByVal sdsn As String, ByRef propDetail As Dictionary, [ByVal bFLag As Boolean = True], [ByVal bFIsCommit As Boolean = False])
| clsCheckInfo.UpdateCheckContact(ByVal sdsn As String, ByRef propBill As Dictionary)

$ davuz methods Ledger
! unknown class "Ledger"
? 2

# davuz call: usage errors exit 2 with one line; an error raised by the component is JSON, exit 1.
$ davuz init ledger.db
> created

$ davuz call ledger.db Ledger.Save
! unknown class "Ledger"
? 2

$ davuz call ledger.db NewBillCheck.SaveCheck
! unknown method "SaveCheck" of class NewBillCheck
? 2

$ davuz call ledger.db SaveCheckinfo
! is no Class.Method
? 2

$ echo '{"vctBill": [], "arp": true}' | davuz call ledger.db NewBillCheck.SaveCheckinfo --args -
! missing argument vctDetail (Vector) of NewBillCheck.SaveCheckinfo
? 2

$ echo '{"vctBill": {}, "vctDetail": [], "arp": true}' | davuz call ledger.db NewBillCheck.SaveCheckinfo --args -
! vctBill: a JSON array of objects (a Vector) is expected
? 2

$ echo '{"vctBill": [], "vctDetail": [], "arp": true, "bArp": true}' | davuz call ledger.db NewBillCheck.SaveCheckinfo --args -
! NewBillCheck.SaveCheckinfo has no parameter "bArp"
? 2

$ echo '{"arp": tru}' | davuz call ledger.db CheckInfos.GetCheckID --args -
! the arguments on standard input does not parse
? 2

$ davuz call ledger.db CheckInfos.GetCheckID --args nofile.json
! cannot read the arguments file nofile.json
? 2

$ echo '{"arp": true}' | davuz call ledger.db CheckInfos.GetCheckID --args - --user nobody
! no user "nobody" in the ledger
? 2

$ echo '{"arp": true}' | davuz call ledger.db CheckInfos.GetCheckID --args - --lang fr
! --lang
? 2

# call never creates a database file.
$ echo '{"arp": true}' | davuz call missing.db CheckInfos.GetCheckID --args -
! no ledger database missing.db
? 2

$ test ! -e missing.db && echo "not created"
| not created

# A key given twice in the property string reaches the component's parser as written: the
# method raises, and the error comes back as JSON with exit code 1.
$ echo '{"arp": true}' | davuz call ledger.db CheckInfos.GetCheckID --args - --sdsn "LANGUAGE=en"
> {
>   "error": {"number": "
> "source": "
> "description": "
? 1

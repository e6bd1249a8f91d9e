# Input a new user gets wrong: each is one "davuz:" line and exit 2, and nothing on disk changes
# but what was asked for.
$ davuz init ledger.db
> created

# JSON nested far deeper than any argument needs: refused, not a crash.
$ python3 -c "print('{\"arp\": true, \"prop\": ' + '{\"a\":' * 15000 + '1' + '}' * 15000 + '}')" | davuz call ledger.db CheckInfos.getlist --args -
! nested deeper than 64 levels
? 2

$ python3 -c "print('[' * 100000 + ']' * 100000)" | davuz call ledger.db CheckInfos.GetCheckID --args -
! nested deeper than 64 levels
? 2

$ echo '{"arp": 1e400}' | davuz call ledger.db CheckInfos.GetCheckID --args -
! does not parse: number overflow
? 2

$ mkdir args && davuz call ledger.db CheckInfos.GetCheckID --args args
! the arguments file args is a directory
? 2

# An empty file is no ledger, and stays empty.
$ touch empty.db && davuz call empty.db CheckInfos.GetCheckID; status=$?; test -s empty.db && echo "empty.db was written"; exit $status
! empty.db is empty
? 2

$ echo 'no database' > text.db && davuz sql text.db "select 1"
! text.db is not a ledger database file
? 2

# A ledger path with separators names that one file and creates nothing.
$ davuz init "a;b.db"
> created

$ davuz sql "a;b.db;Data Source=ledger.db" "select 1"
! no ledger database a;b.db;Data Source=ledger.db
? 2

$ echo '{"arp": true}' | davuz call "a;b.db" CheckInfos.GetCheckID --args -
> "result"

$ ls
| a;b.db
| args
| empty.db
| ledger.db
| text.db

# A user name that begins with blanks and a brace does not swallow the other entries.
$ echo '{"arp": true}' | davuz call ledger.db CheckInfos.GetCheckID --args - --user " {x"
! no user " {x" in the ledger
? 2

# An id beyond 32 bits is a number that matches nothing.
$ echo '{"arp": true, "prop": {"CheckSerialNo": 4294967297}}' | davuz call ledger.db CheckInfos.getlist --args -
> "rows": []

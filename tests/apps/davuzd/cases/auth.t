# Who may call: every request but /healthz needs a token the users file knows; caller SQL
# conditions only from a trusted token; the property string is the server's alone.
$ GET /healthz as anonymous
= 200
| {"status": "ok"}

$ POST /v1/CheckInfos/GetCheckID as anonymous
< {"arp": true}
= 401
h WWW-Authenticate: Bearer realm="davuzd"
| {
|   "error": {"number": "0x80070005", "source": "davuzd", "description": "a valid bearer token is needed (Authorization: Bearer TOKEN)"}
| }

$ POST /v1/CheckInfos/GetCheckID as nobody
< {"arp": true}
= 401

$ GET /v1/methods as anonymous
= 401

$ GET /metrics as nobody
= 401

$ POST /v1/CheckInfos/GetCheckID as clerk
< {"arp": true}
= 200
> "result": {

# The clerk's token is not trusted: a filter, a sort or a Dictionary's "sFilter" is refused
# before anything runs, whatever its text.
$ POST /v1/CheckInfos/getlist as clerk
< {"arp": true, "strFilter": "1=1", "strSort": "d.FNumber"}
= 403
> "description": "SQL conditions (strFilter, strSort) are taken only from a token the users file marks trusted"

$ POST /v1/NewBillCheck/getlist as clerk
< {"props": {"bArp": true, "iCheckType": 0, "iBillType": 1, "iCheckmanner": 0, "sFilter": "b.FCustomer=1004"}}
= 403
> (props.sFilter)

# Blank fragments are no conditions.
$ POST /v1/CheckInfos/getlist as clerk
< {"arp": true, "strFilter": "  "}
= 200

# The administrator's token is trusted.
$ POST /v1/NewBillCheck/getlist
< {"props": {"bArp": true, "iCheckType": 0, "iBillType": 1, "iCheckmanner": 0, "sFilter": "b.FCustomer=1004"}}
= 200
> "XSFP000004"

# No caller names the database, the user or the provider.
$ POST /v1/CheckInfos/GetCheckID
< {"arp": true, "SDSN": "ConnectString={Provider=SQLite;Data Source=/tmp/other.db};UserName=administrator"}
= 400
> "sdsn is built by the server from the ledger and the caller's token; it cannot be sent"

# The clerk may not undo: the component's rights check answers 403.
$ POST /v1/NewBillCheck/UnDoCheck as clerk
< {"Vect": [{"FID": 1}], "arp": true, "CheckID": 1}
= 403
> "number": "0x80070005"

# Without a token nothing is told, not even whether a method exists.
$ POST /v1/NewBillCheck/NoSuchMethod as anonymous
< {}
= 401

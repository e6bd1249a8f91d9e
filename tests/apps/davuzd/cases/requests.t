# What a malformed or misdirected request gets: 400 for the body, 404 for a name, and the error
# in the same form as the component's.
$ POST /v1/NewBillCheck/NoSuchMethod
< {}
= 404
> "unknown method \"NoSuchMethod\" of class NewBillCheck"

$ POST /v1/NoSuchClass/getlist
< {}
= 404
> unknown class \"NoSuchClass\"

$ GET /v1/NoSuchRoute
= 404
> "no such route: GET /v1/NoSuchRoute"

$ POST /v1/CheckInfos/GetCheckID
< {"arp": tru
= 400
> "source": "davuzd"

$ POST /v1/CheckInfos/GetCheckID
< [1, 2]
= 400
> "the body is a JSON object of the arguments keyed by parameter name"

$ POST /v1/CheckInfos/GetCheckID
< {}
= 400
> missing argument arp (Boolean) of CheckInfos.GetCheckID

$ POST /v1/CheckInfos/GetCheckID
< {"arp": true, "bogus": 1}
= 400
> CheckInfos.GetCheckID has no parameter \"bogus\"

$ POST /v1/CheckInfos/GetItemBalList
< {"iType": 99999, "lngInvoiceID": 4}
= 400
> does not convert to Integer

# Nesting beyond the limit of the JSON mapping is refused while the body is parsed.
$ POST /v1/NewBillCheck/getlist
< {"props": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}
= 400
> "the request body is nested deeper than 64 levels"

# Names ignore letter case, as the platform matches them.
$ POST /v1/checkinfos/getcheckid
< {"ARP": false}
= 200
> "result": {

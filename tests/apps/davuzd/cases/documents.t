# The service describes itself: the method table, its OpenAPI document and its counters.
$ GET /v1/methods
= 200
> "signature": "NewBillCheck.SaveCheckinfo(ByVal sdsn As String, ByRef vctBill As Vector, ByRef vctDetail As Vector, ByVal arp As Boolean)"
> "writes": true

$ GET /v1/openapi.json
= 200
> "openapi": "3.0.3"
> "/v1/CheckInfos/GetItemBalList": {
> "required": [
> "iType",
> "lngInvoiceID"

$ POST /v1/CheckInfos/GetCheckID
< {"arp": true}
= 200

$ POST /v1/CheckInfos/GetCheckID as anonymous
< {"arp": true}
= 401

$ GET /metrics
= 200
> # TYPE davuzd_requests_total counter
> davuzd_requests_total{method="CheckInfos.GetCheckID",status="200"} 1
> davuzd_requests_total{method="CheckInfos.GetCheckID",status="401"} 1
> davuzd_request_errors_total{method="CheckInfos.GetCheckID"} 1
> # TYPE davuzd_request_duration_seconds histogram
> davuzd_request_duration_seconds_count{method="CheckInfos.GetCheckID"} 2
> davuzd_requests_in_flight 1

# davuz call on the demo ledger: the bill check list of one partner (its documents with what
# their entries leave free, and the totals), the entry detail of one invoice, the older list,
# and the temporary list made on a connection of the host's.
$ davuz init ledger.db --demo
> created

$ echo '{"prop": {"bArp": true, "iBillType": 1, "iCheckType": 0, "iCheckManner": 1, "DateFrom": "2026-01-01", "DateTo": "2026-12-31", "ItemClassID": 1, "CustomerNumberFrom": "C004", "CustomerNumberTo": "C004"}}' | davuz call ledger.db CheckInfos.GetBillCheckList --args -
> "FBill": {
> {"name": "FRemainAmountFor1", "type": 6, "size": 0},
> [22, 1, 1000021, 1, 1004, 301, 402, 1, 2, 0, 0, 0, 1, 0, 0, 2, 0, "QTYS000002", "2026-10-18", "2026-11-18", 1.0, 0, null, "包装物押金", "人民币", 2, "其他应收单", "C004", "深圳宏达贸易有限公司", "销售一部", "王芳", "administrator", "administrator", null, "", "", "", "", "", "", "", null, "", 0, "800", "800", "800", "800", "800", "800", "0", "0", "0", "0", "0", "0", "0", "0"],
> [4, 3, 1000002, 1, 1004, 302, 401, 1, 4, 0, 0, 0, 1, 0, 4, 0, 0, "XSFP000004", "2026-10-21", "2026-11-21", 1.0, 0, null, "销售发票", "人民币", 2, "销售发票", "C004", "深圳宏达贸易有限公司", "销售二部", "张伟", "administrator", "administrator", null, "", "", "", "", "", "", "", null, "", 0, "2759.46", "2759.46", "2759.46", "2759.46", "2759.46", "2759.46", "0", "0", "0", "0", "0", "0", "0", "0"]
> "FSum": {
> ["3559.46", "3559.46", "3559.46", "3559.46"]

# Without the item class the list refuses by name, with the handler's source.
$ echo '{"prop": {"bArp": true, "iBillType": 1, "iCheckType": 0, "iCheckManner": 1}}' | davuz call ledger.db CheckInfos.GetBillCheckList --args -
> "source": "Davuzevoro.SaveCheckinfo"
> ItemClassID
? 1

$ echo '{"FBillID": 4, "FType": 3, "FIsinit": 0, "strContractNo": "", "strOrderNo": "", "bIncludeRelative": false}' | davuz call ledger.db CheckInfos.GetBillDetail --args -
> [0, 7, 1, 1, 1.0, 4, 3, 0, 4, 1, null, 0, null, 0, "47.46", "47.46", "42", "0", "0", "47.46", "47.46", 1.0, "5.46", 505, "电缆", 0.0, "YJV-3x16", "米", 3, null, 0, 0, 47.46, 0, 2, 1.0, 80],
> [0, 8, 1, 1, 1.0, 4, 3, 0, 4, 2, null, 0, null, 0, "2712", "2712", "2400", "0", "0", "2712", "2712", 2.0, "312", 501, "电动机", 0.0, "Y2-132S", "台", 1, null, 0, 0, 1356.0, 0, 2, 2.0, 80]

$ echo '{"strFilter": "b.FCustomer=1004", "bSR": true, "iCheckType": 0, "arp": true, "iCheckManner": 1}' | davuz call ledger.db NewBillCheck.getlist_old --args -
> [22, 1, 1.0, "800", "800", 0, "800", "800", "2026-10-18", "QTYS000002", "*", 1004, 301, 402, 1, 1, 2, 0, 0, 0, "人民币", 0, 0, 0, 1, "", "深圳宏达贸易有限公司", "包装物押金"],
> [4, 1, 1.0, "2759.46", "2759.46", 0, "2759.46", "2759.46", "2026-10-21", "XSFP000004", "*", 1004, 302, 401, 3, 1, 0, 0, 0, 0, "人民币", 0, 4, 0, 1, "", "深圳宏达贸易有限公司", "销售发票"]

$ davuz call ledger.db CheckInfos.CreateBillCheckList
| {"result": null, "byref": {}}

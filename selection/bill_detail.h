// The entry detail of one document (CheckInfos.GetBillDetail): its entries that still have an
// amount free for verification, with item, unit, price, quantity, contract and order data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::selection {

/// The document whose entries are asked for and how.
struct BillDetailRequest {
  int32_t FBillID = 0;            ///< the header id in the document's own table
  int32_t FType = 0;              ///< ledger kind 1 to 6; read only when FIsinit is not 1
  int32_t FIsinit = 0;            ///< 1: an opening balance
  std::string strContractNo;      ///< only entries of this contract number when not empty
  std::string strOrderNo;         ///< only entries of this order number when not empty
  bool bIncludeRelative = false;  ///< plain remaining amounts, without netting linked commitments
};

/// The whole statement, wrapped so that only entries with a free amount in document currency
/// come back. A kind outside 1 to 6 (with FIsinit not 1) fails with error 5 naming it.
std::string BuildBillDetailSql(const BillDetailRequest& request);

/// CheckInfos.GetBillDetail in the query frame: the entries as a client-side recordset.
/// Errors reach the caller unchanged.
foundation::RecordsetPtr GetBillDetail(frame::RequestFrame& frame, std::string_view sdsn,
                                       const BillDetailRequest& request);

}  // namespace davuz::selection

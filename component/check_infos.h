// The public class CheckInfos: read-only queries over the verification log, the entry
// balances and the bill check list. Never runs in a transaction.
#pragma once

#include <cstdint>
#include <string>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "platform/component.h"

namespace davuz::component {

/// Queries of the verification component ("davuzEvoro.CheckInfos").
class CheckInfos : public platform::Component {
 public:
  CheckInfos() : frame_(*this) {}

  /// Verified totals per entry of one document.
  foundation::RecordsetPtr GetItemBalList(const std::string& sdsn, int16_t iType, int32_t lngInvoiceID);
  /// Up to nine verification numbers of one side.
  foundation::RecordsetPtr GetCheckID(const std::string& sdsn, bool arp);
  /// The verification list and its totals.
  foundation::RecordsetPtr getlist(const std::string& sdsn, bool arp, const foundation::DictionaryPtr& prop,
                                   const std::string& strFilter = "", const std::string& strSort = "");
  foundation::RecordsetPtr getlistSum(const std::string& sdsn, bool arp, const foundation::DictionaryPtr& prop,
                                      const std::string& strFilter = "");
  /// The verification log with its totals row.
  foundation::RecordsetPtr GetCheckInfoList(const std::string& sdsn, bool arp, const foundation::DictionaryPtr& prop,
                                            const std::string& strFilter = "", const std::string& strSort = "");
  /// Transfer verifications awaiting a voucher.
  foundation::RecordsetPtr GetZXForVoucher(const std::string& sdsn, bool arp, const std::string& sFilter = "");
  foundation::RecordsetPtr GetYsZxForVoucher(const std::string& sdsn, bool arp);
  /// The bill check list: documents with what is free for verification, and their totals.
  foundation::DictionaryPtr GetBillCheckList(const std::string& sdsn, const Variant& prop);
  /// Creates the bill check list's temporary table on the caller's connection.
  void CreateBillCheckList(const db::ConnectionPtr& cnn);
  /// The entry lines of one document with their free amounts.
  foundation::RecordsetPtr GetBillDetail(const std::string& sdsn, int32_t FBillID, int32_t FType, int32_t FIsinit,
                                         const std::string& strContractNo, const std::string& strOrderNo,
                                         bool bIncludeRelative);

 private:
  frame::RequestFrame frame_;
};

}  // namespace davuz::component

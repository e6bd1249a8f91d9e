// The public class NewBillCheck: the open-document lists, the manual, automatic and
// by-association verification, and undo. Always runs in a transaction.
#pragma once

#include <cstdint>
#include <string>

#include "automatic/new_bill_check_service.h"
#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "platform/component.h"

namespace davuz::component {

/// Bill selection and verification ("davuzEvoro.NewBillCheck").
class NewBillCheck : public platform::Component, public automatic::NewBillCheckService {
 public:
  NewBillCheck() : frame_(*this) {}

  /// The documents open for verification by side, kind, verification kind and manner.
  foundation::RecordsetPtr getlist(const std::string& sdsn, const Variant& props);
  /// The open-document list for older clients.
  foundation::RecordsetPtr getlist_old(const std::string& sdsn, const std::string& strFilter, bool bSR,
                                       int16_t iCheckType, bool arp, int16_t iCheckManner, const Variant& props);
  /// Saves a verification composed by the user under one new verification number.
  void SaveCheckinfo(const std::string& sdsn, foundation::VectorPtr& vctBill, foundation::VectorPtr& vctDetail,
                     bool arp) override;
  /// Undoes verifications.
  void UnDoCheck(const std::string& sdsn, foundation::VectorPtr& Vect, bool arp, int32_t CheckID);
  /// Settles one partner's open documents against each other.
  void AutoCheck(const std::string& sdsn, bool arp, const foundation::DictionaryPtr& prop,
                 const std::string& strFilter = "");
  /// Verifies a partner's entry lines through the allocation component; answers a result.
  foundation::DictionaryPtr DoAutocheck(const std::string& sdsn, const foundation::DictionaryPtr& prop);
  /// Turns a candidate recordset into an allocation recordset.
  bool SetAutoCheckRs(const foundation::RecordsetPtr& rs, foundation::RecordsetPtr& rs0);
  /// Verifies a receipt or payment against the documents its lines are linked to.
  void SaveCheckByNumber(const std::string& sdsn, const foundation::DictionaryPtr& propBill) override;
  /// Takes an open connection and does nothing with it.
  void NewBillDetail(const db::ConnectionPtr& cnn);

  /// AutoCheck for a run over partners: the same call, answering what it verified.
  automatic::AutoCheckOutcome AutoCheckWithOutcome(const std::string& sdsn, bool arp,
                                                   const foundation::DictionaryPtr& prop,
                                                   const std::string& strFilter) override;

 private:
  frame::RequestFrame frame_;
};

}  // namespace davuz::component

// Helpers the document makers of kinds 3 to 6 share: reading a row's values, the bill number,
// the outside updater, the new bill's ledger row, its contract links and its audit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "outside/bill_update.h"
#include "verification/made_documents.h"

namespace davuz::verification::detail {

/// A money value of a row; absent or NULL is 0.
Currency MoneyOf(const Dictionary& values, std::string_view key);
/// An integer of a row; absent or NULL is `fallback`.
int32_t IntOf(const Dictionary& values, std::string_view key, int32_t fallback = 0);
/// The row's exchange rate ("FExchangeRate", any letter case); absent is 1.
double RateOf(const Dictionary& row);
/// The date part of the row's `key`, or `fallback` when it holds no date.
DateTime DateOf(const Dictionary& row, std::string_view key, DateTime fallback);
/// The receive and settle amounts of a new receive bill's head: `amount` and `amount_for`
/// without their signs, in the head's currency.
void SetReceiveAmounts(Dictionary& head, Currency amount, Currency amount_for);
/// Saves receive bill `head` through a new document updater (kept in `keep`), stores its
/// FBillID in the row's "FTransferID" and answers it with the FID of its ledger row read by
/// `contact_query` followed by the FBillID.
int32_t SaveMadeReceiveBill(const DocumentMaking& making, foundation::DictionaryPtr& head, Dictionary& row,
                            std::shared_ptr<outside::BillUpdateService>& keep, const std::string& contact_query,
                            int32_t& contact_id);
/// The next number of a document of `class_type`, taken inside the save's transaction.
std::string BillNumber(const DocumentMaking& making, int32_t class_type);
/// A new document updater of the save's context, kept alive in `keep`.
outside::BillUpdateService& Updater(const DocumentMaking& making, std::shared_ptr<outside::BillUpdateService>& keep);
/// The FID of the first row of `sql` on the save's connection, or "ReceiveBill not exist ".
int32_t ReceiveBillContact(db::Connection& connection, const std::string& sql);
/// The contract links of new bill `bill_id` of `class_type`: "+", or "-" for a refund class.
void CommitLinks(const DocumentMaking& making, int32_t class_type, int32_t bill_id);
/// The audit of new bill `bill_id` on `side` by the calling user, without a credit check.
void Audit(const DocumentMaking& making, int32_t bill_id, bool side);

}  // namespace davuz::verification::detail

// The rows a client hands to the manual save: verification rows of the bill vector and entry
// lines of the detail vector, for the save's tests and its benchmark (no test framework here).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/vocabulary.h"

namespace davuz::test {

/// A verification row (vctBill) of document `contact` of kind `type` (header `bill`) for
/// `amount`, `amount_for` in the document's currency: verification kind `kind` (FCheckType; 2,
/// a transfer, also sets FTransfer), by document, on 2026-03-15, customer 501, local currency.
inline foundation::DictionaryPtr CheckBillRow(int contact, int type, int bill, Currency amount, Currency amount_for,
                                              int kind = 0) {
  auto row = Dictionary::Create();
  row->Set("FContactID", Variant(int32_t{contact}));
  row->Set("FBillID", Variant(int32_t{bill}));
  row->Set("FType", Variant(int32_t{type}));
  row->Set("FIsInit", Variant(int32_t{0}));
  row->Set("FCheckType", Variant(int32_t{kind}));
  row->Set("FCheckManer", Variant(int32_t{1}));
  row->Set("FCheckDate", Variant("2026-03-15"));
  row->Set("FCustomer", Variant(int32_t{501}));
  row->Set("FItemClassID", Variant(int32_t{1}));
  row->Set("FCurrencyID", Variant(int32_t{1}));
  row->Set("FExchangeRate", Variant(1.0));
  row->Set("FCheckAmount", Variant(amount));
  row->Set("FCheckAmountFor", Variant(amount_for));
  row->Set("FTransfer", Variant(static_cast<int16_t>(kind == 2 ? 1 : 0)));
  return row;
}

/// An entry line (vctDetail) of document `contact`: entry `entry` of header `bill` verified for
/// `amount`, `amount_for` in the document's currency, no quantity.
inline foundation::DictionaryPtr CheckDetailLine(int contact, int type, int bill, int entry, Currency amount,
                                                 Currency amount_for) {
  auto line = Dictionary::Create();
  line->Set("FContactID", Variant(int32_t{contact}));
  line->Set("FBillID", Variant(int32_t{bill}));
  line->Set("FType", Variant(int32_t{type}));
  line->Set("FIsInit", Variant(int32_t{0}));
  line->Set("FEntryID", Variant(int32_t{entry}));
  line->Set("FCheckAmount", Variant(amount));
  line->Set("FCheckAmountFor", Variant(amount_for));
  line->Set("FCheckQuantity", Variant(0.0));
  return line;
}

/// A vector of the rows or lines given, in their order.
inline foundation::VectorPtr CheckRows(std::initializer_list<foundation::DictionaryPtr> items) {
  foundation::VectorPtr vector = Vector::Create();
  for (const foundation::DictionaryPtr& item : items) vector->Add(item);
  return vector;
}

}  // namespace davuz::test

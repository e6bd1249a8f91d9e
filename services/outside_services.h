// Wrappers around the outside services that supply the number of a document a verification
// makes and the account it books to; neither ever raises: a failure gives the fallback.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/object_context.h"

namespace davuz::services {

/// The number for a new document of `class_type_id` from "D5UZevid.ClassInfo" (created
/// directly, released after the call), with the five arguments passed on in order; empty text
/// on any failure. When `caller` is in a transaction the numbering runs inside it: the embedded
/// database has one writer at a time, so a counter written beside the caller's open
/// transaction would wait for it.
std::string GetBillNo(std::string_view props, std::string_view class_type_id,
                      std::string_view bill_no, bool preview, bool take,
                      const platform::ObjectContext* caller = nullptr);

/// The default account from "qzbArpAmountcheck.clsPublic", created through `context` (so it
/// joins the caller's transaction); 0 on any failure.
int32_t GetDefaultAcctID(const platform::ObjectContext& context, std::string_view props,
                         int32_t item_class_id, int32_t item_id, int32_t class_type_id);

}  // namespace davuz::services

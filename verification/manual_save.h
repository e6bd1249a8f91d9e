// The manual save of a verification composed by the user (NewBillCheck.SaveCheckinfo): one new
// verification number, amount checks, records and entries, document and ledger updates.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::verification {

/// Handler source of the manual save: every error of the save reaches the caller with it.
inline constexpr const char* kSourceSaveCheckinfo = "Davuzevoro.SaveCheckinfo";

/// NewBillCheck.SaveCheckinfo in the verification frame of `frame`'s object: saves the
/// documents of `vctBill` (with their entry lines in `vctDetail`) under one new verification
/// number on the side `arp`. Kinds 3 to 6 first make their documents and append them to both
/// vectors (rows and lines with "FIsNew" 1). Keys the save sets and rows it appends stay in the
/// caller's vectors.
void SaveCheckinfo(frame::RequestFrame& frame, std::string_view sdsn, foundation::VectorPtr& vctBill,
                   foundation::VectorPtr& vctDetail, bool arp);

/// Writes one entry line of a verification record: the line takes "FInterID" and "FID" of
/// `record`, then a new record writer saves it and lowers its source entry.
void SaveCheckEntryBefore(const frame::RequestFrame& frame, std::string_view sdsn,
                          const foundation::DictionaryPtr& line, const Dictionary& record);

}  // namespace davuz::verification

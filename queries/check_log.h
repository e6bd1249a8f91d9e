// The verification log (CheckInfos.GetCheckInfoList): one row per document, and per entry for
// entry-level verifications, built in #TmpCheckInfo on one connection, labelled, totalled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::queries {

/// Source of the log's own refusals of bad options.
inline constexpr const char* kSourceGetCheckInfoList = "davuzEvoro.CheckInfos.GetCheckInfoList";
/// How many verification ids one labelling pass covers.
inline constexpr int32_t kLabelWindow = 2000;
/// FSortID of the log rows and of the totals row.
inline constexpr int32_t kLogRowSort = -1000;
inline constexpr int32_t kTotalsRowSort = -100;

/// The row-access restriction of the caller as the log applies it to the ledger row b.
struct LogAccess {
  bool need_access = false;
  std::string from;   ///< appended after each part's joins
  std::string where;  ///< appended after " and "
};

/// Which manners a log lists ("CheckManer" 0 to 3); anything else raises error 5 naming the
/// key and its value.
int32_t CheckLogManner(const Dictionary& prop);

/// The create batch of #TmpCheckInfo with its index on FType.
std::string CreateTmpCheckInfoSql();
/// Creates #TmpCheckInfo and its index on `connection`.
void CreateTmpCheckInfo(db::Connection& connection);

/// The document-number condition: verifications any of whose documents lies in the range of
/// "billNumberFrom"/"billNumberTo", or "" when neither is given.
std::string GetBillNumberFilter(const Dictionary& prop);
/// The where text of the log over a period (side, dates, verification, partner, numbers,
/// access, log class).
std::string GetCheckLogFilter(bool arp, const Dictionary& prop, const LogAccess& access);
/// The where text of a log: that of one document's verifications with "bShowList" (whose
/// "FIsinit" must be present, else 0x80044043 naming it), else GetCheckLogFilter.
std::string CheckLogWhere(bool arp, const Dictionary& prop, const LogAccess& access);
/// The insert that fills #TmpCheckInfo from the parts of manner `check_maner` (0: all three).
std::string CheckLogInsertSql(int32_t check_maner, const std::string& where, const LogAccess& access);

/// The four labelling updates of the verification ids `lo` to `hi`, in `language_id`.
std::vector<std::string> LabelWindowSql(int32_t lo, int32_t hi, std::string_view language_id);
/// The windows [lo, hi] of ids 1 to `limit`, kLabelWindow ids each.
std::vector<std::pair<int32_t, int32_t>> LabelWindows(int32_t limit);
/// The insert of the totals row, named in `language_id`.
std::string TotalsRowSql(std::string_view language_id);
/// The update that sums the log rows' amounts into the totals row.
std::string TotalsUpdateSql();
/// Labels and totals the log in #TmpCheckInfo on `connection`.
void LabelCheckLog(db::Connection& connection, std::string_view language_id);

/// CheckInfos.GetCheckInfoList in the query frame of `frame`'s object: checks the right to view
/// verifications of the side, fills, labels and totals #TmpCheckInfo on one connection and
/// returns its rows sorted, totals row last (none for an empty log). `strFilter` and `strSort`
/// are accepted and not used. Errors reach the caller unchanged.
foundation::RecordsetPtr GetCheckInfoList(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                          const foundation::DictionaryPtr& prop, const std::string& strFilter,
                                          const std::string& strSort);

}  // namespace davuz::queries

// Write-back of verified amounts to the source entries that destination entries execute (a
// contract entry executed by receipt lines), driven by the link metadata of the installation.
#pragma once

#include <string>
#include <string_view>

#include "foundation/vocabulary.h"
#include "frame/error_table.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::services {

/// `name` with the language suffix of `language_id`: "_CHT" for cht, "_EN" for en, otherwise
/// "_CHS" when `chs_suffix` (else nothing); with `alias` followed by " as " and `name`.
std::string LangColumn(std::string_view name, std::string_view language_id, bool chs_suffix, bool alias);

/// The metadata query of the link from source class type `source` into destination class type
/// `destination`: one row per field pair, with captions and names in `language_id`.
std::string GetLinkCommitSQL(std::string_view language_id, int32_t source, int32_t destination);

/// Adds ("FOperate" "+") or takes back ("-") the amounts of the destination entries listed in
/// "FBillEntryID" of document "FInterID" into their source entries, for the link of
/// "FSourClassTypeid" into "FDestclassTypeid" (messages in "FLanguageID"); then, unless the
/// options lift the limit of a contract source, raises error 5 naming the first destination
/// row whose source field exceeds its limit. Returns the metadata recordset.
foundation::RecordsetPtr ExecLinkCommit(frame::CDataSource& data_source, const Dictionary& link);

}  // namespace davuz::services

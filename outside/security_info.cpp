// The default security component: the calling user, administrators and function rights read
// from the ledger's user, group and object-access tables.
#include "outside/security_info.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "ledger/codes.h"

namespace davuz::outside {
namespace {

// Decides who the caller is and what they may do, from rows queried anew on each call. The
// component's public methods all go first through KnownUser, which parses the property string,
// keeps its connect string in the object and refuses anyone who is not an active user; the later
// queries open their connections from that kept string. AccessCheck lets administrators through,
// and for others combines the granted masks and compares them with the requested one. RightName
// puts the missing bits into words for the refusal.
constexpr int32_t kAdministratorsGroup = 1;

/// The user of one call as t_User knows it.
struct UserRow {
  int16_t id = 0;
  std::string name;
};

// The unsigned cast prints the bit pattern, so -1 becomes 0xFFFFFFFF; that longest result, ten
// characters and the terminator, fits the buffer.
std::string Hex(int32_t mask) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(mask));
  return text;
}

class TableSecurityInfo final : public SecurityInfoComponent {
 public:
  int16_t GetCurrentUserID(std::string_view props) override {
    return KnownUser(props, "GetCurrentUserID").id;
  }

  bool IsAdministrator(std::string_view props) override {
    const UserRow user = KnownUser(props, "IsAdministrator");
    return IsMemberOfAdministrators(user.id);
  }

  bool AccessCheck(std::string_view props, int32_t subsystem_id, int32_t object_type, int32_t mask,
                   bool raise_error, std::string_view caller) override {
    const UserRow user = KnownUser(props, "AccessCheck");
    // Administrators pass whatever the mask, before any access row is read.
    if (IsMemberOfAdministrators(user.id)) return true;
    // The rows of the user and of every group the user belongs to add up; group 0 is none.
    const std::string uid = std::to_string(user.id);
    foundation::RecordsetPtr rs =
        Open()->Execute("select FAccessMask from t_ObjectAccess where FObjectType=" + std::to_string(object_type) +
                        " and FObjectID=" + std::to_string(subsystem_id) + " and (FUserID=" + uid +
                        " or FUserID in (select FGroupID from t_Group where FGroupID<>0 and FUserID=" + uid + "))");
    uint32_t granted = 0;
    for (rs->MoveFirst(); rs->IsOpen() && !rs->IsEOF(); rs->MoveNext()) {
      const Variant& value = rs->Value(0);
      // A null mask grants nothing, and with no rows at all `granted` stays 0.
      if (!value.IsNull()) granted |= static_cast<uint32_t>(value.ToLong());
    }
    const uint32_t wanted = static_cast<uint32_t>(mask);
    // Every wanted bit must be present, though different rows may supply them: rows 0x1 and 0x4
    // give 0x5, which satisfies 0x4 but not 0x6. A mask of 0 asks for nothing and passes.
    if ((granted & wanted) == wanted) return true;
    if (!raise_error) return false;
    // The hexadecimal number is the whole requested mask, while the words cover only the bits not
    // granted: for 0x6 against 0x5 they describe 0x2.
    throw ComError(kErrAccessDenied, Source("AccessCheck"),
                   "Access denied: user " + user.name + " (" + uid + ") does not have the right " +
                       Hex(mask) + " (" + RightName(static_cast<int32_t>(wanted & ~granted)) +
                       ") of subsystem " + std::to_string(subsystem_id) + " needed by " +
                       std::string(caller));
  }

 private:
  static std::string Source(std::string_view method) {
    return std::string(kSecurityInfoProgId) + "." + std::string(method);
  }

  /// A connection to the accounting database of the last property string read.
  db::ConnectionPtr Open() const {
    // KnownUser must have run first in the call, since it sets `connect_string_`. Each query gets
    // a new connection.
    auto connection = db::Connection::Create();
    connection->Open(connect_string_, GetObjectContext()->transaction().get());
    connection->SetCommandTimeout(0);
    return connection;
  }

  /// The user the property string names, when t_User has it as an active user; refused
  /// otherwise.
  UserRow KnownUser(std::string_view props, std::string_view method) {
    foundation::CParse parse;
    parse.ParseString(props);
    // Kept before the user is checked, because the t_User query below already connects through
    // Open().
    connect_string_ = parse.ConStr();
    int16_t user_id = 0;
    // A failure to read the user is turned into access denied, so callers meet the same error
    // number as for an unknown user.
    try {
      user_id = parse.UserID();
    } catch (const std::exception&) {
      throw ComError(kErrAccessDenied, Source(method),
                     "Access denied: the connection property string names no user");
    }
    foundation::RecordsetPtr rs =
        Open()->Execute("select FName,FIsGroup,FForbidden from t_User where FUserID=" + std::to_string(user_id));
    if (!rs->IsOpen() || rs->IsEOF()) {
      throw ComError(kErrAccessDenied, Source(method),
                     "Access denied: user " + std::to_string(user_id) +
                         " is not a user of this accounting set");
    }
    // A null name becomes empty text; the messages also carry the number, so the user can still be
    // identified.
    UserRow user{user_id, rs->Value("FName").IsNull() ? std::string() : rs->Value("FName").ToString()};
    // Groups have rows in t_User too, so a group's number would otherwise pass as a user. A null
    // flag counts as not set.
    const bool is_group = !rs->Value("FIsGroup").IsNull() && rs->Value("FIsGroup").ToLong() != 0;
    const bool forbidden = !rs->Value("FForbidden").IsNull() && rs->Value("FForbidden").ToLong() != 0;
    if (is_group || forbidden) {
      throw ComError(kErrAccessDenied, Source(method),
                     "Access denied: " + std::string(is_group ? "user group " : "disabled user ") +
                         user.name + " (" + std::to_string(user_id) + ") cannot sign in");
    }
    return user;
  }

  // Counts only rows that place the user directly in the group; groups within groups are not
  // followed. Like Open(), it relies on KnownUser having run.
  bool IsMemberOfAdministrators(int16_t user_id) const {
    foundation::RecordsetPtr rs =
        Open()->Execute("select count(*) from t_Group where FGroupID=" + std::to_string(kAdministratorsGroup) +
                        " and FUserID=" + std::to_string(user_id));
    return rs->IsOpen() && !rs->IsEOF() && rs->Value(0).ToLong() > 0;
  }

  // Replaced by each KnownUser call, so it belongs to the latest property string.
  std::string connect_string_;
};

}  // namespace

std::shared_ptr<platform::Component> CreateTableSecurityInfo() {
  return std::make_shared<TableSecurityInfo>();
}

// Works through the table in its order, clearing each bit it names, so the words follow table
// order and not bit value. A mask of 0 gives empty text.
std::string RightName(int32_t mask) {
  struct Named {
    uint32_t bit;
    const char* words;
  };
  static constexpr Named kNames[] = {
      {ledger::RightSettlement, "verification of type 0"},
      {ledger::RightAdvanceAgainstDocument, "verification of type 1"},
      {ledger::RightReceivableAgainstPayable, "verification of type 2"},
      {ledger::RightUndo, "undo of a verification"},
      {ledger::RightViewLog, "viewing verifications"},
      {ledger::RightTransferDocument, "verification of type 3"},
      {ledger::RightTransferAdvance, "verification of type 4"},
      {ledger::RightAdvanceAgainstAdvance, "verification of type 5"},
      {ledger::RightReceiptAgainstPayment, "verification of type 6"},
  };
  uint32_t rest = static_cast<uint32_t>(mask);
  std::vector<std::string> parts;
  for (const Named& named : kNames) {
    if ((rest & named.bit) != 0) {
      parts.emplace_back(named.words);
      rest &= ~named.bit;
    }
  }
  // Whatever is left has no name and is written as one number, even when several bits remain, so
  // no missing right is dropped from the message.
  if (rest != 0) parts.push_back(Hex(static_cast<int32_t>(rest)));
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += ", ";
    out += part;
  }
  return out;
}

}  // namespace davuz::outside

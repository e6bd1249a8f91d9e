// The default log server: one parameterized INSERT into the business-log table on a connection
// of the creator's transaction, so that an entry exists only when the verification does.
#include "outside/log_server.h"

#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/vocabulary.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

// Lets an optional property be logged as an empty text when the property string does not have it.
std::string PropertyOr(const foundation::CParse& parse, std::string_view key) {
  return parse.HasProperty(key) ? parse.GetProperty(key) : std::string();
}

class TableLogServer final : public LogServer {
 public:
  void WriteLog(std::string_view sdsn, std::string_view function_code, int16_t log_type,
                std::string_view message, std::string_view sMachineName,
                std::string_view sIPAddress) override {
    platform::CallScope scope(*this);
    foundation::CParse parse;
    parse.ParseString(sdsn);
    // Stays 0 when the property string names no user, so the entry is still written.
    int32_t user_id = 0;
    if (parse.HasProperty("UserID")) user_id = Variant(parse.GetProperty("UserID")).ToLong();

    db::Connection connection;
    connection.Open(parse.ConStr(), GetObjectContext()->transaction().get());
    // The order must match the column list of the INSERT below, one value for each of the eight
    // placeholders. Passing the message as a parameter lets it contain quotes without changing the
    // statement.
    const std::vector<Variant> params = {
        Variant(DateTime::Now()),         Variant(user_id),
        Variant(PropertyOr(parse, "UserName")), Variant(function_code),
        Variant(log_type),                Variant(message),
        Variant(sMachineName),            Variant(sIPAddress)};
    connection.Execute(std::string("INSERT INTO ") + kBusinessLogTable +
                           " (FDate,FUserID,FUserName,FFunctionID,FType,FDescription,FMachineName,"
                           "FIPAddress) VALUES (?,?,?,?,?,?,?,?)",
                       params, nullptr);
    connection.Close();
    // Reached only when the insert did not throw. An exception from Open or Execute leaves the
    // method before this line, so the object does not report success for an entry that was not
    // written.
    GetObjectContext()->SetComplete();
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateLogServer() { return std::make_shared<TableLogServer>(); }

}  // namespace davuz::outside

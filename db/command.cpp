// Commands with parameters: each value is converted to its parameter's ADO type, as the
// platform converts variants, and checked against the size before the batch runs.
#include "db/command.h"

#include "db/driver/db_error.h"
#include "db/driver/error_list.h"
#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::db {
namespace {

// A non-null value converted in place to its parameter's type: exact numbers travel as text,
// the other types take their variant kind (a value of that kind is already converted), kVariant
// and the rest go as given.
void Convert(Variant& value, int type) {
  if (type == foundation::ado::kDecimal || type == foundation::ado::kNumeric || type == foundation::ado::kBigInt) {
    value = Variant(value.ToString());
    return;
  }
  const std::optional<foundation::VarType> kind = foundation::ado::ValueKindOf(type);
  if (kind && value.type() != *kind) value = value.ChangeType(*kind);
}

/// The command's time-out applies to its own run; the connection keeps its setting.
class TimeoutScope {
 public:
  TimeoutScope(Connection& connection, int seconds) : connection_(connection), saved_(connection.CommandTimeout()) {
    connection_.SetCommandTimeout(seconds);
  }
  ~TimeoutScope() { connection_.SetCommandTimeout(saved_); }
  TimeoutScope(const TimeoutScope&) = delete;
  TimeoutScope& operator=(const TimeoutScope&) = delete;

 private:
  Connection& connection_;
  int saved_;
};

// `value` made ready in place for binding as the parameter `name` (Parameter::BoundValue).
void Bind(std::string_view name, int type, int size, Variant& value) {
  if (value.IsNull() || value.IsEmpty()) {
    value = Variant::Null();
    return;
  }
  try {
    Convert(value, type);
  } catch (const ComError& error) {
    throw ComError(error.number(), kErrorSource,
                   "Parameter '" + std::string(name) + "': " + error.description());
  }
  if (foundation::ado::IsTextType(type) && size > 0) {
    const int length = foundation::TextLength(value);
    if (length > size) {
      throw ComError(foundation::err::kDataOverflow, kErrorSource,
                     "Parameter '" + std::string(name) + "': a text of " + std::to_string(length) +
                         " characters is longer than its size " + std::to_string(size));
    }
  }
}

}  // namespace

Variant Parameter::BoundValue() const {
  Variant bound = value;
  Bind(name, type, size, bound);
  return bound;
}

void Parameters::Append(ParameterPtr parameter) {
  if (!parameter) throw ComError(foundation::err::kBadArgument, kErrorSource, "Parameters.Append needs a parameter");
  items_.push_back(std::move(parameter));
}

void Parameters::Delete(size_t index) {
  if (index >= items_.size()) {
    throw ComError(foundation::err::kItemNotFound, kErrorSource, "No parameter at position " + std::to_string(index));
  }
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

const ParameterPtr& Parameters::Item(size_t index) const {
  if (index >= items_.size()) {
    throw ComError(foundation::err::kItemNotFound, kErrorSource, "No parameter at position " + std::to_string(index));
  }
  return items_[index];
}

const ParameterPtr& Parameters::Item(std::string_view name) const {
  for (const auto& item : items_) {
    if (foundation::EqualsNoCase(item->name, name)) return item;
  }
  throw ComError(foundation::err::kItemNotFound, kErrorSource, "No parameter called " + std::string(name));
}

void Command::SetActiveConnection(std::string_view connection_string,
                                  platform::Transaction* transaction) {
  auto connection = Connection::Create();
  // Opened before it replaces connection_, so a failed Open leaves the previous connection in
  // place.
  connection->Open(connection_string, transaction);
  connection_ = std::move(connection);
}

void Command::SetCommandType(int type) {
  if (type != kCmdText) {
    throw ComError(foundation::err::kNotImplemented, kErrorSource,
                   "Only command text (type 1) is supported, not type " + std::to_string(type));
  }
}

void Command::SetCommandTimeout(int seconds) {
  if (seconds < 0) {
    throw ComError(foundation::err::kBadArgument, kErrorSource,
                   "CommandTimeout must not be negative: " + std::to_string(seconds));
  }
  command_timeout_ = seconds;
}

ParameterPtr Command::CreateParameter(std::string name, int type, int direction, int size,
                                      Variant value) {
  auto parameter = std::make_shared<Parameter>();
  parameter->name = std::move(name);
  parameter->type = type;
  parameter->direction = direction;
  parameter->size = size;
  parameter->value = std::move(value);
  return parameter;
}

foundation::RecordsetPtr Command::Execute() { return Run(nullptr); }

foundation::RecordsetPtr Command::Execute(int64_t& rows_affected) { return Run(&rows_affected); }

foundation::RecordsetPtr Command::Execute(std::vector<Input> inputs) { return Run(std::move(inputs), nullptr); }

foundation::RecordsetPtr Command::Execute(std::vector<Input> inputs, int64_t& rows_affected) {
  return Run(std::move(inputs), &rows_affected);
}

void Command::RequireOpenConnection() const {
  if (!connection_ || !connection_->IsOpen()) {
    throw ComError(foundation::Hr(0x800A0E7D), kErrorSource,
                   "The connection cannot be used to perform this operation. It is either closed "
                   "or invalid in this context.");
  }
}

foundation::RecordsetPtr Command::Run(int64_t* rows_affected) {
  RequireOpenConnection();
  std::vector<Variant> values;
  values.reserve(parameters_.Count());
  for (const auto& parameter : parameters_.Items()) {
    if (parameter->direction != kParamInput) {
      throw ComError(foundation::err::kNotImplemented, kErrorSource,
                     "Parameter '" + parameter->name + "': only input parameters are supported");
    }
    values.push_back(parameter->BoundValue());
  }
  return RunBound(values, rows_affected);
}

std::vector<Variant> Command::BoundInputs(std::vector<Input> inputs) const {
  std::vector<Variant> values;
  values.reserve(inputs.size());
  for (Input& input : inputs) {
    Bind(input.name, input.type, input.size, input.value);
    values.push_back(std::move(input.value));
  }
  return values;
}

foundation::RecordsetPtr Command::Run(std::vector<Input> inputs, int64_t* rows_affected) {
  RequireOpenConnection();
  return RunBound(BoundInputs(std::move(inputs)), rows_affected);
}

void Command::ExecuteNoRecords(std::vector<Input> inputs, int64_t& rows_affected) {
  RequireOpenConnection();
  const std::vector<Variant> values = BoundInputs(std::move(inputs));
  const TimeoutScope timeout(*connection_, command_timeout_);
  connection_->ExecuteNoRecords(text_, values, &rows_affected);
}

foundation::RecordsetPtr Command::RunBound(const std::vector<Variant>& values, int64_t* rows_affected) {
  const TimeoutScope timeout(*connection_, command_timeout_);
  return connection_->Execute(text_, values, rows_affected);
}

}  // namespace davuz::db

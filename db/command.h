// The ADO-shaped command: statement text with `?` markers and a list of typed parameters,
// whose values are converted to their types before they are bound, run on a connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "foundation/object.h"
#include "foundation/vocabulary.h"

namespace davuz::db {

/// ADO parameter directions and command types.
inline constexpr int kParamInput = 1;
inline constexpr int kParamOutput = 2;
inline constexpr int kParamInputOutput = 3;
inline constexpr int kParamReturnValue = 4;
inline constexpr int kCmdText = 1;

class Parameter;
using ParameterPtr = std::shared_ptr<Parameter>;

/// One parameter: a name, an ADO type code (foundation/ado_types.h), a direction, a size
/// (characters for text; 0 = unlimited) and a value. Shared, so that a value set after
/// Append is the one bound.
class Parameter : public foundation::Object {
 public:
  std::string TypeName() const override { return "Parameter"; }

  std::string name;
  int type = 0;
  int direction = kParamInput;
  int size = 0;
  Variant value;

  /// The value converted to the parameter's type by the platform's value conversion: Null
  /// and Empty bind as Null; text longer than `size` raises 0x80040E57 naming the parameter;
  /// a failed conversion raises its own number with the parameter named in the description.
  Variant BoundValue() const;
};

/// The command's parameters, in the order of the `?` markers.
class Parameters {
 public:
  void Append(ParameterPtr parameter);
  /// Removes the parameter at `index` (0-based).
  void Delete(size_t index);
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  /// The parameter at `index` (0-based); out of range raises 0x800A0CC1.
  const ParameterPtr& Item(size_t index) const;
  /// The parameter called `name` (letter case ignored); absent raises 0x800A0CC1.
  const ParameterPtr& Item(std::string_view name) const;
  const std::vector<ParameterPtr>& Items() const { return items_; }

 private:
  std::vector<ParameterPtr> items_;
};

class Command;
using CommandPtr = std::shared_ptr<Command>;

/// A command on a connection. Only input parameters are supported; the statements of the
/// ledger use no other.
class Command : public foundation::Object {
 public:
  /// The value of one `?` marker given without a Parameter object: an input parameter's name,
  /// ADO type, size and value. `name` must stay valid until the command has run.
  struct Input {
    std::string_view name;
    int type = 0;
    int size = 0;
    Variant value;
  };

  static CommandPtr Create() { return std::make_shared<Command>(); }
  std::string TypeName() const override { return "Command"; }

  void SetActiveConnection(ConnectionPtr connection) { connection_ = std::move(connection); }
  /// Opens a connection of its own on `connection_string` (inside `transaction` when given).
  void SetActiveConnection(std::string_view connection_string,
                           platform::Transaction* transaction = nullptr);
  const ConnectionPtr& ActiveConnection() const { return connection_; }

  void SetCommandText(std::string text) { text_ = std::move(text); }
  const std::string& CommandText() const { return text_; }
  /// Only kCmdText is supported.
  void SetCommandType(int type);
  int CommandType() const { return kCmdText; }
  /// Seconds the command may run (0 = no limit); ADO's default is 30.
  void SetCommandTimeout(int seconds);
  int CommandTimeout() const { return command_timeout_; }

  /// A new parameter (not yet appended).
  static ParameterPtr CreateParameter(std::string name, int type, int direction = kParamInput,
                                      int size = 0, Variant value = {});
  Parameters& GetParameters() { return parameters_; }
  const Parameters& GetParameters() const { return parameters_; }

  /// Runs the text with the parameters' converted values, as Connection::Execute does.
  foundation::RecordsetPtr Execute();
  foundation::RecordsetPtr Execute(int64_t& rows_affected);
  /// Runs the text with `inputs` for its markers, in order, each converted and checked as a
  /// parameter's value is; the command's Parameters are not used. A writer that makes one
  /// statement per row binds its values this way, without an object per value.
  foundation::RecordsetPtr Execute(std::vector<Input> inputs);
  foundation::RecordsetPtr Execute(std::vector<Input> inputs, int64_t& rows_affected);
  /// The same for a statement whose result sets nobody reads (an INSERT, UPDATE or DELETE a
  /// writer makes): no recordset is made (ADO's adExecuteNoRecords).
  void ExecuteNoRecords(std::vector<Input> inputs, int64_t& rows_affected);

 private:
  foundation::RecordsetPtr Run(int64_t* rows_affected);
  foundation::RecordsetPtr Run(std::vector<Input> inputs, int64_t* rows_affected);
  /// Raises 0x800A0E7D when the command has no open connection.
  void RequireOpenConnection() const;
  /// Runs the text with `values` already converted, under the command's time-out.
  foundation::RecordsetPtr RunBound(const std::vector<Variant>& values, int64_t* rows_affected);
  /// The inputs converted and checked, in order.
  std::vector<Variant> BoundInputs(std::vector<Input> inputs) const;

  ConnectionPtr connection_;
  std::string text_;
  int command_timeout_ = 30;
  Parameters parameters_;
};

}  // namespace davuz::db

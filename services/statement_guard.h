// The guard of the statements built around a caller's filter or sort fragment: the fragment
// stays part of the contract, but it may not end the method's statement and begin another.
#pragma once

#include <cstddef>
#include <string_view>

namespace davuz::services {

/// Refuses `sql` with 0x80040E14 and `source` when it parses (db::CountStatements) into more
/// than `statements` statements: a filter or sort fragment of the caller must stay inside the
/// statement the method builds around it. Nothing is sent to the database then.
void RequireStatements(std::string_view sql, size_t statements, std::string_view source);

}  // namespace davuz::services

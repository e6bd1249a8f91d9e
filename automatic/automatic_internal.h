// What the automatic verification's files share: the verification lock and the way numbers
// are written into statements.
#pragma once

#include <cstdint>
#include <string>

namespace davuz::automatic::detail {

/// The lock every saving verification takes before it reads the next number: it changes every
/// row of the lock table, so a second verification waits until the first one's transaction ends.
inline constexpr const char* kLockStatement = "Update t_rp_LockTable SET FInterID=-FInterID ";

/// An id as decimal text in a statement.
inline std::string Num(int32_t value) { return std::to_string(value); }

}  // namespace davuz::automatic::detail

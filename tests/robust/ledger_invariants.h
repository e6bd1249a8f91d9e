// What must hold in a ledger whatever happened to the processes that wrote it: the database
// file intact, documents and their entries in step with the verification records, and every
// verification number whole or absent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "tests/robust/check_shapes.h"

namespace davuz::robust {

/// The ledger before any verification of a test: the remaining amount of every source entry
/// line (keyed "table:bill:entry") and the last ledger row of the documents the client sees.
struct EntryBaseline {
  std::map<std::string, Currency> entries;
  int32_t last_contact = 0;  ///< rows above it were made by verifications (transfer rows, bills)
};

/// The remaining amounts of the source entry lines of the ledger file `path` now.
EntryBaseline ReadEntryBaseline(const std::string& path);

/// "ok", or what SQLite's PRAGMA integrity_check reports on the file `path`.
std::string IntegrityCheck(const std::string& path);

/// Every broken invariant of the ledger file `path`, one line each (empty when all hold):
/// - the file passes PRAGMA integrity_check and keeps its one lock row;
/// - each document's amount less its remaining amount equals the total of its verification
///   records, in local currency and in its own;
/// - each record's entry records add up to the record's amount (a client document's record has
///   at least one), and each source entry line's remaining amount is its `baseline` less the
///   entry records made on it;
/// - each verification number holds the records of exactly one of `shapes` among the client's
///   documents; every document a verification made (a ledger row above `last_contact`) belongs
///   to a record or to the made bills of a number still there, and every transfer row a
///   record names exists.
std::vector<std::string> BrokenInvariants(const std::string& path, const EntryBaseline& baseline,
                                          const std::vector<CheckShape>& shapes);

}  // namespace davuz::robust

// What must hold in a ledger whatever happened to the processes that wrote it: the database
// file intact, documents and their entries in step with the verification records, and every
// verification number whole or absent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/currency.h"
#include "tests/robust/check_shapes.h"

namespace davuz::robust {

/// The remaining amount of every source entry line (keyed "type:init:bill:entry") before any
/// verification of a test: the entry invariant compares against it.
using EntryBaseline = std::map<std::string, Currency>;

/// The remaining amounts of the source entry lines of the ledger file `path` now.
EntryBaseline ReadEntryBaseline(const std::string& path);

/// "ok", or what SQLite's PRAGMA integrity_check reports on the file `path`.
std::string IntegrityCheck(const std::string& path);

/// Every broken invariant of the ledger file `path`, one line each (empty when all hold):
/// - the file passes PRAGMA integrity_check and keeps its one lock row;
/// - each document's amount less its remaining amount equals the total of its verification
///   records, in local currency and in its own;
/// - each record's entry records add up to the record's amount, and each source entry line's
///   remaining amount is its `baseline` less the entry records made on it;
/// - each verification number holds the records of exactly one of `shapes`, one entry record
///   per document, and every transfer row a record points to exists (and no other).
std::vector<std::string> BrokenInvariants(const std::string& path, const EntryBaseline& baseline,
                                          const std::vector<CheckShape>& shapes);

}  // namespace davuz::robust

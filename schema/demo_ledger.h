// A sample ledger for demonstrations and scenario tests: partners, departments, employees, two
// currencies, open documents of every kind with their entries and ledger rows, rights.
#pragma once

#include <string>
#include <vector>

namespace davuz::schema {

/// Statements (INSERTs, and UPDATEs of the period options) that fill a database made by the
/// DDL and the installation rows with a consistent sample ledger of accounting year 2026.
/// Every document has its ledger row in t_RP_Contact with the header's number, partner,
/// currency and amounts; remaining amounts equal the amounts and nothing is verified yet.
std::vector<std::string> DemoLedgerRows();

/// User id of the demo's restricted user (item rights apply, no undo right).
inline constexpr int DemoRestrictedUserId = 16395;

}  // namespace davuz::schema

// The verifications the robustness tests save and undo on the demo ledger: one table of shapes
// (documents, lines, kind, side) and the client's two vectors of a shape for an amount.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::robust {

/// One document of a shape: its ledger row (t_RP_Contact FID) and the entry line the amount
/// goes on; the rest is read from the ledger by ResolveShapes.
struct ShapeRow {
  int32_t contact = 0;
  int32_t entry = 1;  ///< FEntryID (FIndex of a receive bill's lines)
  /// Keys of the row the kind reads beyond the common ones (kind 2: FTransfer, FOpposite; a
  /// transfer: the partner it goes to), set on the vctBill row as given.
  std::vector<std::pair<std::string, Variant>> keys = {};
  // Read from the ledger:
  std::vector<std::pair<std::string, Variant>> ledger = {};  ///< the row's partner, currency, number
  int32_t type = 0;
  int32_t is_init = 0;
  int32_t bill = 0;  ///< the header key: FInvoiceID, FRPBillID, FBillID or FBegID by type
};

/// A verification the tests make again and again with different amounts: every row of it is
/// verified for the same amount, on its one line.
struct CheckShape {
  const char* label;
  int32_t kind;  ///< FCheckType
  bool arp;      ///< the receivable side
  std::vector<ShapeRow> rows;
};

/// The shapes of every verification kind (0 to 6): a new kind, or another case of one, joins
/// by adding its shapes here; the crash, stress and property tests then cover it with no other
/// change.
std::vector<CheckShape> AllShapes();

/// The shapes with each row's type, opening flag and header key read from `connection`.
std::vector<CheckShape> ResolveShapes(db::Connection& connection);

/// The client's vctBill and vctDetail of `shape` with every row verified for `amount` on
/// `check_date` ("yyyy-mm-dd").
void BuildCheck(const CheckShape& shape, const Currency& amount, const std::string& check_date,
                foundation::VectorPtr& vctBill, foundation::VectorPtr& vctDetail);

/// The smallest remaining amount (local, by absolute value) of the documents of `shape` now.
Currency SmallestRemaining(db::Connection& connection, const CheckShape& shape);

/// The administrator's property string for the ledger file `path` on side `arp`.
std::string AdministratorSdsn(const std::string& path, bool arp);

}  // namespace davuz::robust

// The value types of the ledger that every layer passes around, named in davuz itself: money,
// variants, dates, dictionaries, vectors, recordsets and the one error type.
#pragma once

#include "foundation/com_error.h"
#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "foundation/dictionary.h"
#include "foundation/recordset.h"
#include "foundation/variant.h"
#include "foundation/vector.h"

namespace davuz {

// These seven types are the words every directory speaks: a signature such as
// `Currency Total(const Dictionary& row)` reads better without foundation:: on each value.
// Everything else of foundation/ (the functions, helpers, error numbers and type codes) is
// written with its namespace, so that a call shows where it lives.
using foundation::ComError;
using foundation::Currency;
using foundation::DateTime;
using foundation::Dictionary;
using foundation::Recordset;
using foundation::Variant;
using foundation::Vector;

}  // namespace davuz

// Error numbers of the component and of the platform conversions it relies on, named after
// their meaning; the descriptions that go with them live where they are raised.
#pragma once

#include <cstdint>

#include "foundation/com_error.h"

namespace davuz::foundation::err {

// The component's own numbers.
inline constexpr int32_t kObjectExists = Hr(0x80044040);         ///< object already exists
inline constexpr int32_t kObjectNotFound = Hr(0x80044041);       ///< object not found
inline constexpr int32_t kValueMissing = Hr(0x80044043);         ///< required value missing
inline constexpr int32_t kCannotParse = Hr(0x80044044);          ///< cannot parse or convert
inline constexpr int32_t kValueOverflow = Hr(0x80044045);        ///< value overflows its field type
inline constexpr int32_t kValueTooLong = Hr(0x80044046);         ///< value too long for its field
inline constexpr int32_t kRecordMissing = Hr(0x8004408B);        ///< record missing or deleted
inline constexpr int32_t kCheckByItem = Hr(0x800440A1);          ///< bound to verification by item quantity
inline constexpr int32_t kCheckByBillNo = Hr(0x800440A2);        ///< bound to verification by association
inline constexpr int32_t kTransferChecked = Hr(0x800440AB);      ///< transfer document verified or audited
inline constexpr int32_t kAmountExceeds = Hr(0x800440B2);        ///< amount exceeds what is left
inline constexpr int32_t kNoAutoPartner = Hr(0x800440B6);        ///< no partner for automatic verification
inline constexpr int32_t kAutoLocalOnly = Hr(0x800440B9);        ///< automatic only in local currency
inline constexpr int32_t kCheckRefused = Hr(0x800440BE);         ///< verification refused
inline constexpr int32_t kInvalidCall = 5;                       ///< invalid procedure call or argument

// The platform's value conversion.
inline constexpr int32_t kOverflow = Hr(0x8002000A);             ///< DISP_E_OVERFLOW
inline constexpr int32_t kTypeMismatch = Hr(0x80020005);         ///< DISP_E_TYPEMISMATCH
inline constexpr int32_t kSubscriptOutOfRange = 9;               ///< index outside a Vector's bounds
inline constexpr int32_t kNotImplemented = Hr(0x80004001);       ///< E_NOTIMPL
inline constexpr int32_t kInvalidArg = Hr(0x80070057);           ///< E_INVALIDARG

// Client-side recordsets (the numbers ADO raises).
inline constexpr int32_t kItemNotFound = Hr(0x800A0CC1);         ///< no field of that name or ordinal
inline constexpr int32_t kNoCurrentRecord = Hr(0x800A0BCD);      ///< BOF or EOF, no current record
inline constexpr int32_t kObjectOpen = Hr(0x800A0E79);           ///< not allowed while the object is open
inline constexpr int32_t kObjectClosed = Hr(0x800A0E78);         ///< not allowed while the object is closed
inline constexpr int32_t kBadArgument = Hr(0x800A0BB9);          ///< argument of the wrong type or range
inline constexpr int32_t kDataOverflow = Hr(0x80040E57);         ///< value too long for its parameter

// The hosted application server.
inline constexpr int32_t kInvalidClassString = Hr(0x800401F3);   ///< CO_E_CLASSSTRING: unknown ProgID
inline constexpr int32_t kNoInterface = Hr(0x80004002);          ///< E_NOINTERFACE: object of another type
inline constexpr int32_t kTransactionAborted = Hr(0x8004E002);   ///< CONTEXT_E_ABORTED: doomed or ended transaction

// Database access.
inline constexpr int32_t kDbCommandError = Hr(0x80040E14);       ///< an error in the command text
inline constexpr int32_t kDbConnectFailed = Hr(0x80004005);      ///< unspecified / cannot connect

}  // namespace davuz::foundation::err

// The two smallest queries of the verification tables: the verified totals per entry of one
// document, and a short list of verification numbers of one side.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::queries {

/// The statement of GetItemBalList: verified amounts and quantity per FEntryID of the
/// verification entries of document `lngInvoiceID` of kind `iType`.
std::string ItemBalListSql(int16_t iType, int32_t lngInvoiceID);
/// The statement of GetCheckID: at most nine verification numbers of the receivable side
/// (`arp` true, customer class 1) or the payable side (supplier class 8).
std::string CheckIdSql(bool arp);

/// Runs ItemBalListSql on a new Connection of `data_source`; the recordset holds the connection.
foundation::RecordsetPtr GetItemBalList(frame::CDataSource& data_source, int16_t iType, int32_t lngInvoiceID);
/// Runs CheckIdSql on a new Connection of `data_source`; the recordset holds the connection.
foundation::RecordsetPtr GetCheckID(frame::CDataSource& data_source, bool arp);

}  // namespace davuz::queries

// The line query of a generated bill by its class, and the hand-over to the link commit.
#include "verification/receive_bill_link.h"

#include <string>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "services/link_commit.h"

namespace davuz::verification {

// Hands the contract-linked lines of one bill to the link commit. The class in the request picks
// the line table and the source class; a class not listed returns before the request or the
// database is touched. The ids of the matching lines are joined with commas, so 7 and 9 become
// "7,9". The caller's request is changed: FBillEntryID is written even when no line was found, and
// only a filled list leads to ExecLinkCommit, which runs after the connection has been closed.
void CommitReceiveBillLink(frame::CDataSource& data_source, Dictionary& request) {
  const int32_t bill_class = request.Value("FDestclassTypeid").ToLong();
  std::string table;
  int32_t source_class = 0;
  switch (bill_class) {
    case 1000005:
    case 1000014:
    case 1000015:
      table = "t_rp_arbillofsh";
      source_class = 1000019;
      break;
    case 1000016:
    case 1000017:
    case 1000018:
      table = "t_rp_arbillofsh";
      source_class = 1000020;
      break;
    case 1000040:
      table = "t_rp_PayApplyBillEntry";
      source_class = 1000020;
      break;
    default: return;
  }
  request.Set("FSourClassTypeid", Variant(source_class));
  db::ConnectionPtr connection = data_source.Connection();
  // FSQLWhere is put directly behind the bill id, so a condition passed in it has to bring its own
  // leading space and "and".
  foundation::RecordsetPtr rs = connection->Execute(
      "select Fentryid from " + table +
      " where FContractEntryID>0 and FClassid_SRC not in (1000019,1000020,1000550,1000551) and fbillid=" +
      request.Value("FInterID").ToString() + request.Value("FSQLWhere").ToString());
  std::string entries;
  if (rs->IsOpen()) {
    for (; !rs->IsEOF(); rs->MoveNext()) {
      if (!entries.empty()) entries += ",";
      entries += rs->Value(0).ToString();
    }
  }
  connection->Close();
  request.Set("FBillEntryID", Variant(entries));
  if (!entries.empty()) services::ExecLinkCommit(data_source, request);
}

}  // namespace davuz::verification

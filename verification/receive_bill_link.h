// The contract links of a receive, pay, advance or refund bill that a verification makes: its
// contract-linked lines are handed to the link commit, so that the contracts' executed
// amounts follow the bill.
#pragma once

#include "foundation/vocabulary.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::verification {

/// Collects the contract-linked lines of bill "FInterID" of class "FDestclassTypeid" (lines
/// whose own source is a contract are left out), sets "FSourClassTypeid" and "FBillEntryID" in
/// `request` and, when there is a line, runs ExecLinkCommit with "FOperate". Classes other than
/// the receive-side and pay-apply bills do nothing. Errors reach the caller unchanged.
void CommitReceiveBillLink(frame::CDataSource& data_source, Dictionary& request);

}  // namespace davuz::verification

// The per-call set-up of every public method: the property string parsed into a CParse (once
// per transaction for each string) and a new CDataSource made on it, in the transaction of
// the calling object.
#include "frame/request_frame.h"

#include <utility>
#include <vector>

#include "foundation/error_numbers.h"
#include "platform/transaction.h"

namespace davuz::frame {
namespace {

/// The property strings parsed within one transaction. A CParse is read only once parsed
/// (nothing parses into it again), so the calls of the transaction share it; the next
/// transaction parses afresh.
class ParsedProperties : public platform::TransactionResource {
 public:
  void Commit() override {}
  void Rollback() override {}
  std::vector<std::pair<std::string, foundation::CParsePtr>> parsed;
};

foundation::CParsePtr Parse(std::string_view sdsn) {
  auto parse = std::make_shared<foundation::CParse>();
  if (!parse->ParseString(sdsn)) throw ComError(foundation::err::kCannotParse, kSourceParseString, "");
  return parse;
}

foundation::CParsePtr ParseInTransaction(platform::Transaction* transaction, std::string_view sdsn) {
  if (!transaction || transaction->IsFinished()) return Parse(sdsn);
  static constexpr std::string_view kKey = "davuzEvoro.frame.parsed";
  auto memo = transaction->FindAs<ParsedProperties>(kKey);
  if (!memo) {
    memo = std::make_shared<ParsedProperties>();
    transaction->Enlist(kKey, memo);
  }
  for (const auto& [text, parse] : memo->parsed) {
    if (text == sdsn) return parse;
  }
  foundation::CParsePtr parse = Parse(sdsn);  // a string that does not parse is not kept: it fails each time
  memo->parsed.emplace_back(std::string(sdsn), parse);
  return parse;
}

}  // namespace

void RequestFrame::InitDataSource(std::string_view sdsn) {
  std::shared_ptr<platform::Transaction> transaction = Context().transaction();
  foundation::CParsePtr parse = ParseInTransaction(transaction.get(), sdsn);
  auto data_source = std::make_shared<CDataSource>(parse, std::move(transaction));
  Release();
  parse_ = std::move(parse);
  data_source_ = std::move(data_source);
}

void RequestFrame::VoteComplete() {
  platform::ObjectContext& context = Context();
  context.SetComplete();
  if (context.IsTransactionRoot() && context.transaction() && context.transaction()->IsDoomed()) {
    throw ComError(foundation::err::kTransactionAborted, kSourceComponent,
                   "The transaction has been aborted: a component of the call voted to abort.");
  }
}

void RequestFrame::Release() noexcept {
  data_source_.reset();
  parse_.reset();
}

}  // namespace davuz::frame

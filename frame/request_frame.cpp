// The per-call set-up of every public method: the property string parsed into a new CParse
// and a new CDataSource made on it, in the transaction of the calling object.
#include "frame/request_frame.h"

#include "foundation/error_numbers.h"
#include "platform/transaction.h"

namespace davuz::frame {

void RequestFrame::InitDataSource(std::string_view sdsn) {
  auto parse = std::make_shared<foundation::CParse>();
  if (!parse->ParseString(sdsn)) throw ComError(foundation::err::kCannotParse, kSourceParseString, "");
  auto data_source = std::make_shared<CDataSource>();
  data_source->SetParseObject(parse);
  data_source->SetTransaction(Context().transaction());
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

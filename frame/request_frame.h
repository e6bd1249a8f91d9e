// The frame around every public method: the per-call set-up from the property string, the
// vote on the transaction, and how errors are passed on or raised again with the method's own
// source. The four frames (query, verification, record writer, plain update) are templates
// that take the method's work as a function.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/error_table.h"
#include "platform/call_scope.h"
#include "platform/component.h"

namespace davuz::frame {

/// How a verification method's handler raises again: with the same number and description
/// and `source`, or with `number` in place of the caught one when set.
struct FrameHandler {
  std::string source;
  std::optional<int32_t> number;
};

/// The per-call state of one public object (its CParse and CDataSource, both replaced by each
/// call) and the frames its public methods run in. Each frame opens the object's CallScope, so
/// the root object's transaction commits or rolls back when the frame returns.
///
///   RecordsetPtr CheckInfos::GetCheckID(const std::string& sdsn, bool arp) {
///     return frame_.Query(sdsn, [&] { return frame_.DataSource()->Connection()->Execute(sql); });
///   }
class RequestFrame {
 public:
  /// `owner` is the public object whose context votes; the frame is one of its members.
  explicit RequestFrame(const platform::Component& owner) : owner_(owner) {}
  /// Releases the data source first, then the parse object.
  ~RequestFrame() { Release(); }
  RequestFrame(const RequestFrame&) = delete;
  RequestFrame& operator=(const RequestFrame&) = delete;

  /// The per-call set-up: parses `sdsn` into a new CParse and makes a new CDataSource on it
  /// (in the object's transaction), replacing the previous ones. A text the parser rejects
  /// fails with the parser's error (a duplicate key); a parse that does not finish raises
  /// 0x80044044 with source "ParseString".
  void InitDataSource(std::string_view sdsn);
  /// Drops the call's data source and parse object.
  void Release() noexcept;

  /// The CParse of the current call (null before the first call).
  const foundation::CParsePtr& Parse() const { return parse_; }
  /// The CDataSource of the current call (null before the first call).
  const CDataSourcePtr& DataSource() const { return data_source_; }
  /// The call's message language ("chs" unless the property string says otherwise).
  std::string LanguageID() const { return parse_ ? parse_->LanguageID() : std::string("chs"); }
  /// The owner's object context.
  platform::ObjectContext& Context() const { return *owner_.GetObjectContext(); }

  /// Raises `number` with `source` and the message `key` in the call's language.
  [[noreturn]] void Raise(int32_t number, std::string source, std::string_view key) const {
    RaiseLocalized(number, std::move(source), key, LanguageID());
  }

  /// Frame A, query: vote complete, set up, do the work. No handler: every error reaches the
  /// caller unchanged. The call's connections are read-only: a query never changes the ledger.
  template <class Work>
  auto Query(std::string_view sdsn, Work&& work) -> std::invoke_result_t<Work&> {
    platform::CallScope scope(owner_);
    try {
      Context().SetComplete();
      InitDataSource(sdsn);
      data_source_->SetReadOnly(true);
      return work();
    } catch (...) {
      throw AsComError(std::current_exception());
    }
  }

  /// Frame A with a handler (CheckInfos.GetBillCheckList): the work gets the call's
  /// connection slot; on error the frame votes abort, closes that connection and raises again
  /// with `source`. Read-only as Query.
  template <class Work>
  auto QueryWithHandler(std::string_view sdsn, const std::string& source, Work&& work)
      -> std::invoke_result_t<Work&, db::ConnectionPtr&> {
    platform::CallScope scope(owner_);
    db::ConnectionPtr connection;
    try {
      Context().SetComplete();
      InitDataSource(sdsn);
      data_source_->SetReadOnly(true);
      return work(connection);
    } catch (...) {
      Context().SetAbort();
      if (connection) connection->Close();
      throw HandlerError(std::current_exception(), source, std::nullopt);
    }
  }

  /// Frame B without a handler (NewBillCheck.AutoCheck, UnDoCheck): vote abort, set up, work,
  /// vote complete. An error reaches the caller unchanged and the abort vote stands.
  template <class Work>
  auto Verification(std::string_view sdsn, Work&& work) -> std::invoke_result_t<Work&> {
    platform::CallScope scope(owner_);
    try {
      Context().SetAbort();
      InitDataSource(sdsn);
      return CompleteAfter(work);
    } catch (...) {
      throw AsComError(std::current_exception());
    }
  }

  /// Frame B with a handler (NewBillCheck.SaveCheckinfo, SaveCheckByNumber): as above, and on
  /// error the frame votes abort again and raises with the handler's source (and number).
  /// Connections the work opened close as they go out of scope.
  template <class Work>
  auto Verification(std::string_view sdsn, const FrameHandler& handler, Work&& work)
      -> std::invoke_result_t<Work&> {
    platform::CallScope scope(owner_);
    try {
      Context().SetAbort();
      InitDataSource(sdsn);
      return CompleteAfter(work);
    } catch (...) {
      Context().SetAbort();
      throw HandlerError(std::current_exception(), handler.source, handler.number);
    }
  }

  /// Frame B whose handler answers instead of raising (NewBillCheck.DoAutocheck): on error the
  /// frame votes abort and returns `on_error(caught)`.
  template <class Work, class OnError>
  auto VerificationAnswering(std::string_view sdsn, Work&& work, OnError&& on_error)
      -> std::invoke_result_t<Work&> {
    platform::CallScope scope(owner_);
    try {
      Context().SetAbort();
      InitDataSource(sdsn);
      return CompleteAfter(work);
    } catch (...) {
      Context().SetAbort();
      return on_error(AsComError(std::current_exception()));
    }
  }

  /// Frame C, record writer (clsCheckInfo.SaveCheckinfo, SaveCheckEntry): set up, open one
  /// Connection, work on it, close it, vote complete. On error: vote abort, close the
  /// connection, raise again with `source`.
  template <class Work>
  auto RecordWriter(std::string_view sdsn, const std::string& source, Work&& work)
      -> std::invoke_result_t<Work&, db::Connection&> {
    platform::CallScope scope(owner_);
    db::ConnectionPtr connection;
    try {
      InitDataSource(sdsn);
      connection = data_source_->Connection();
      if constexpr (std::is_void_v<std::invoke_result_t<Work&, db::Connection&>>) {
        work(*connection);
        connection->Close();
        Context().SetComplete();
      } else {
        auto result = work(*connection);
        connection->Close();
        Context().SetComplete();
        return result;
      }
    } catch (...) {
      Context().SetAbort();
      if (connection) connection->Close();
      throw AsComError(std::current_exception()).WithSource(source);
    }
  }

  /// Frame D, plain update (clsCheckInfo.UpdateCheckDetailinfo, UpdateCheckContact): set up,
  /// one Connection, the work, close. No vote and no handler: errors reach the caller
  /// unchanged and the caller's vote decides.
  template <class Work>
  auto PlainUpdate(std::string_view sdsn, Work&& work) -> std::invoke_result_t<Work&, db::Connection&> {
    platform::CallScope scope(owner_);
    try {
      InitDataSource(sdsn);
      db::ConnectionPtr connection = data_source_->Connection();
      if constexpr (std::is_void_v<std::invoke_result_t<Work&, db::Connection&>>) {
        work(*connection);
        connection->Close();
      } else {
        auto result = work(*connection);
        connection->Close();
        return result;
      }
    } catch (...) {
      throw AsComError(std::current_exception());
    }
  }

  /// No frame (CheckInfos.CreateBillCheckList, NewBillCheck.NewBillDetail, SetAutoCheckRs): no
  /// set-up and no vote; only the call scope and ComError at the boundary.
  template <class Work>
  auto Unframed(Work&& work) -> std::invoke_result_t<Work&> {
    platform::CallScope scope(owner_);
    try {
      return work();
    } catch (...) {
      throw AsComError(std::current_exception());
    }
  }

 private:
  /// What a handler raises again: the caught number (or `number`) and description with the
  /// handler's source. A method that is not offered yet keeps its own refusal, so that a client
  /// can tell it from a failure of the work.
  static ComError HandlerError(std::exception_ptr error, const std::string& source, std::optional<int32_t> number) {
    const ComError caught = AsComError(error);
    if (caught.number() == foundation::err::kNotImplemented) return caught;
    return ComError(number.value_or(caught.number()), source, caught.description());
  }

  template <class Work>
  auto CompleteAfter(Work& work) -> std::invoke_result_t<Work&> {
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
      work();
      VoteComplete();
    } else {
      auto result = work();
      VoteComplete();
      return result;
    }
  }
  /// Votes complete; a root whose transaction a participant doomed cannot commit, and says
  /// so instead of reporting success for work that is rolled back.
  void VoteComplete();

  const platform::Component& owner_;
  foundation::CParsePtr parse_;
  CDataSourcePtr data_source_;
};

}  // namespace davuz::frame

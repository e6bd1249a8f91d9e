// Tests of the frames of the public methods on a real ledger database: query errors pass
// unchanged with the vote cast, a failing writing method leaves nothing behind, handlers
// replace only the source, and a duplicate key in the property string fails every frame.
#include "frame/request_frame.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "db/driver/error_list.h"
#include "foundation/error_numbers.h"
#include "frame/error_table.h"
#include "platform/component_registry.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/error_raised_by.h"

namespace davuz {
namespace {

using platform::ComponentRegistry;
using platform::ScopedRegistration;
using platform::TransactionAttribute;
using platform::Vote;

/// A public object whose methods run the frames around work given by the test.
class Probe final : public platform::Component {
 public:
  // The frame lives as long as the object, so what one call sets (parse, data source) can still be
  // read after that call has ended, even after a failure.
  frame::RequestFrame frame{*this};
  // Creates the second object through this object's context, not straight from the registry, so
  // that it can join the transaction of the running call. Call it from inside a frame's work when
  // the two are meant to share an outcome.
  std::shared_ptr<Probe> Create(const char* prog_id) {
    return GetObjectContext()->CreateInstanceAs<Probe>(prog_id);
  }
};

constexpr const char* kQueryProbe = "test.QueryProbe";      // not supported, as CheckInfos
constexpr const char* kRecordProbe = "test.RecordProbe";    // supported, as clsCheckInfo
constexpr const char* kVerifyProbe = "test.VerifyProbe";    // required, as NewBillCheck

class RequestFrameTest : public FrameDatabaseTest {
 protected:
  // The base set-up comes first because it registers the default outside components that the
  // probes' frames use.
  void SetUp() override {
    FrameDatabaseTest::SetUp();
    registrations_.emplace_back(kQueryProbe, TransactionAttribute::NotSupported, [] { return std::make_shared<Probe>(); });
    registrations_.emplace_back(kRecordProbe, TransactionAttribute::Supported, [] { return std::make_shared<Probe>(); });
    registrations_.emplace_back(kVerifyProbe, TransactionAttribute::Required, [] { return std::make_shared<Probe>(); });
  }
  // Makes a root object directly from the registry, so a call on it starts with no caller's
  // transaction around it.
  static std::shared_ptr<Probe> Make(const char* prog_id) {
    return ComponentRegistry::Instance().CreateObjectAs<Probe>(prog_id);
  }
  /// Writes one row of t_SupportedProc on a connection of the call.
  static void Write(const frame::RequestFrame& frame, const std::string& name) {
    // The connection comes from the frame's data source, so the row stands or falls with the call
    // that is running. Use it within a frame's work, where the data source belongs to that call.
    frame.DataSource()->Connection()->Execute("insert into t_SupportedProc (FProcName) values ('" + name + "')");
  }
  // Zero means that no write under this name survived, so tests give a write that should vanish a
  // different name from one that should stay.
  int Rows(const std::string& name) const {
    return Scalar("select count(*) from t_SupportedProc where FProcName='" + name + "'").ToLong();
  }

  // A deque builds each registration in place and does not move the earlier ones when it grows.
  // The registrations last as long as the fixture, which keeps the three probe names available for
  // the whole test.
  std::deque<ScopedRegistration> registrations_;
};

TEST_F(RequestFrameTest, QueryPassesDatabaseErrorsUnchanged) {
  auto probe = Make(kQueryProbe);
  const ComError e = test::ErrorRaisedBy([&] {
    // The table does not exist, so the statement fails inside the frame's work.
    probe->frame.Query(Sdsn(), [&] { return probe->frame.DataSource()->Connection()->Execute("select x from t_nothing"); });
  });
  EXPECT_EQ(e.number(), foundation::err::kDbCommandError);
  EXPECT_EQ(e.source(), db::kErrorSource);
  // The vote is Complete although the call raised: the query frame reports an error through the
  // exception alone, not through an abort.
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::Complete);
  // The call's state is the new parse and data source.
  ASSERT_TRUE(probe->frame.Parse());
  EXPECT_EQ(probe->frame.DataSource()->ParseObject(), probe->frame.Parse());
  EXPECT_EQ(probe->frame.LanguageID(), "chs");
}

TEST_F(RequestFrameTest, DuplicateKeyFailsEveryFrameWithTheParsersError) {
  // The property string already carries a UserName, so this addition makes the key appear twice.
  const std::string sdsn = Sdsn("UserName=again");
  auto query = Make(kQueryProbe);
  auto record = Make(kRecordProbe);
  auto verify = Make(kVerifyProbe);
  // The work passed to each frame is empty, so an error can come only from the frame itself. Two
  // of the calls name a source of their own, yet the parser's number must still come through.
  const std::function<void()> kCalls[] = {
      [&] { query->frame.Query(sdsn, [] {}); },
      [&] { verify->frame.Verification(sdsn, [] {}); },
      [&] { verify->frame.Verification(sdsn, frame::FrameHandler{frame::kSourceSaveCheckinfo, {}}, [] {}); },
      [&] { record->frame.RecordWriter(sdsn, frame::kSourceSaveCheckEntry, [](db::Connection&) {}); },
      [&] { record->frame.PlainUpdate(sdsn, [](db::Connection&) {}); },
  };
  for (const auto& call : kCalls) EXPECT_EQ(test::ErrorRaisedBy(call).number(), foundation::kErrDuplicateKey);
}

TEST_F(RequestFrameTest, VerificationWithoutHandlerLeavesNothingBehind) {
  auto probe = Make(kVerifyProbe);
  const ComError e = test::ErrorRaisedBy([&] {
    // The work raises with a Chinese key while the property string asks for English. Raise takes
    // the language from the frame's parse, so the description checked below is the translated
    // text.
    probe->frame.Verification(SdsnWith("LANGUAGE=en"), [&] {
      Write(probe->frame, "written_then_failed");
      probe->frame.Raise(foundation::err::kCheckRefused, "davuzEvoro.NewBillCheck.UnDoCheck", "核销日期非法，请输入正确的日期!");
    });
  });
  EXPECT_EQ(e.number(), foundation::err::kCheckRefused);
  EXPECT_EQ(e.source(), "davuzEvoro.NewBillCheck.UnDoCheck");
  EXPECT_EQ(e.description(), "Invalid verification date; please enter a valid date!");
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::Abort);
  EXPECT_EQ(Rows("written_then_failed"), 0);

  // The same object is used again after its abort: the earlier vote must not carry over into the
  // new call.
  probe->frame.Verification(Sdsn(), [&] { Write(probe->frame, "kept"); });
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::Complete);
  EXPECT_EQ(Rows("kept"), 1);
}

TEST_F(RequestFrameTest, VerificationHandlerReplacesSourceOrNumber) {
  auto probe = Make(kVerifyProbe);
  // Shared by both handler cases. The row is written before the error is raised, so the final
  // count of zero shows that both calls rolled back.
  auto fail = [&] {
    Write(probe->frame, "gone");
    frame::RaiseFixed(foundation::err::kRecordMissing, "inner", frame::kTextRecordMissing);
  };
  ComError e = test::ErrorRaisedBy([&] {
    // The empty second member leaves the error number alone; the source is replaced and the
    // description is kept, with its trailing blank.
    probe->frame.Verification(Sdsn(), frame::FrameHandler{frame::kSourceSaveCheckinfo, {}}, fail);
  });
  EXPECT_EQ(e.number(), foundation::err::kRecordMissing);
  EXPECT_EQ(e.source(), "Davuzevoro.SaveCheckinfo");
  EXPECT_EQ(e.description(), "Record Missing ");
  // With a number in the handler, the raised number changes as well: kRecordMissing goes in and
  // kCheckRefused comes out, still with the old description.
  e = test::ErrorRaisedBy([&] {
    probe->frame.Verification(
        Sdsn(), frame::FrameHandler{frame::kSourceNewBillCheckSave, foundation::err::kCheckRefused}, fail);
  });
  EXPECT_EQ(e.number(), foundation::err::kCheckRefused);
  EXPECT_EQ(e.source(), "davuzEvoro.NewBillCheck.SaveCheckinfo");
  EXPECT_EQ(e.description(), "Record Missing ");
  EXPECT_EQ(Rows("gone"), 0);
}

TEST_F(RequestFrameTest, AnsweringHandlerReturnsInsteadOfRaising) {
  auto probe = Make(kVerifyProbe);
  const std::string answer = probe->frame.VerificationAnswering(
      Sdsn(),
      [&]() -> std::string {
        // The lambda spells out its return type because its body has no return statement; without
        // it the type would be deduced as void and would not match the answer's string.
        Write(probe->frame, "gone");
        frame::RaiseFixed(foundation::err::kAutoLocalOnly, "x", "only local");
      },
      [](const ComError& e) { return "failed: " + e.description(); });
  EXPECT_EQ(answer, "failed: only local");
  // The caller gets a normal return value, but the vote is still Abort, so the row is undone
  // without an exception to show it.
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::Abort);
  EXPECT_EQ(Rows("gone"), 0);
}

TEST_F(RequestFrameTest, RecordWriterClosesItsConnectionAndRaisesWithItsSource) {
  auto probe = Make(kRecordProbe);
  std::shared_ptr<db::Connection> used;
  const ComError e = test::ErrorRaisedBy([&] {
    probe->frame.RecordWriter(Sdsn(), frame::kSourceSaveCheckEntry, [&](db::Connection& connection) {
      // Holding a shared pointer keeps the connection object alive past the frame. The IsOpen
      // check below therefore proves that the frame closed it, not that it was merely destroyed.
      // The cast is needed because shared_from_this gives a pointer to the base type.
      used = std::static_pointer_cast<db::Connection>(connection.shared_from_this());
      connection.Execute("insert into t_rp_NoSuchTable (FID) values (1)");
    });
  });
  EXPECT_EQ(e.number(), foundation::err::kDbCommandError);
  EXPECT_EQ(e.source(), "DavUzevoro:SaveCheckinfo");
  EXPECT_NE(e.description().find("t_rp_NoSuchTable"), std::string::npos) << e.description();
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::Abort);
  EXPECT_EQ(probe->frame.DataSource()->ParseObject()->UserID(), 16394);
  ASSERT_TRUE(used);
  EXPECT_FALSE(used->IsOpen());

  // The result of the work is handed back as the result of the frame.
  const int written = probe->frame.RecordWriter(Sdsn(), frame::kSourceSaveCheckinfo, [&](db::Connection& connection) {
    connection.Execute("insert into t_SupportedProc (FProcName) values ('alone')");
    return 1;
  });
  EXPECT_EQ(written, 1);
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::Complete);
  EXPECT_EQ(Rows("alone"), 1);  // no transaction: written on its own
}

TEST_F(RequestFrameTest, RecordsWrittenForAVerificationShareItsOutcome) {
  auto root = Make(kVerifyProbe);
  // The root fails after its record writer succeeded: both writes roll back.
  test::ErrorRaisedBy([&] {
    root->frame.Verification(Sdsn(), [&] {
      Write(root->frame, "root_row");
      auto writer = root->Create(kRecordProbe);
      writer->frame.RecordWriter(Sdsn(), frame::kSourceSaveCheckinfo,
                                 [](db::Connection& c) { c.Execute("insert into t_SupportedProc (FProcName) values ('entry_row')"); });
      frame::RaiseFixed(foundation::err::kAmountExceeds, "x", "too much");
    });
  });
  // Counts cannot be negative, so a sum of zero means that both rows are gone.
  EXPECT_EQ(Rows("root_row") + Rows("entry_row"), 0);

  // A record writer that fails dooms the transaction even when the root goes on and completes;
  // the root then reports the abort instead of success.
  const ComError aborted = test::ErrorRaisedBy([&] {
    root->frame.Verification(Sdsn(), [&] {
      Write(root->frame, "root_row");
      auto writer = root->Create(kRecordProbe);
      // The root swallows the writer's error, so its own work ends normally and the abort can come
      // only from the writer's vote.
      try {
        writer->frame.RecordWriter(Sdsn(), frame::kSourceSaveCheckinfo,
                                   [](db::Connection& c) { c.Execute("insert into t_rp_NoSuchTable (FID) values (1)"); });
      } catch (const ComError&) {
      }
    });
  });
  EXPECT_EQ(aborted.number(), foundation::err::kTransactionAborted);
  EXPECT_EQ(Rows("root_row"), 0);
}

// The calls of one transaction read one property string once; another string, and a call of
// another transaction, parse their own.
TEST_F(RequestFrameTest, CallsOfOneTransactionShareTheParsedPropertyString) {
  auto root = Make(kVerifyProbe);
  std::vector<foundation::CParsePtr> seen;
  const std::string other = Sdsn() + ";Remark=other";
  // Records the parse object in use at each step. The checks compare pointers, so equal means the
  // same object, not merely equal contents.
  auto parsed = [&](const frame::RequestFrame& frame) { seen.push_back(frame.DataSource()->ParseObject()); };
  // Each round adds four entries: root, writer, writer with the other string, writer with the
  // first string again. Round one fills 0 to 3 and round two fills 4 to 7.
  for (int call = 0; call < 2; ++call) {
    root->frame.Verification(Sdsn(), [&] {
      parsed(root->frame);
      auto writer = root->Create(kRecordProbe);
      writer->frame.RecordWriter(Sdsn(), frame::kSourceSaveCheckinfo, [&](db::Connection&) { parsed(writer->frame); });
      writer->frame.PlainUpdate(other, [&](db::Connection&) { parsed(writer->frame); });
      writer->frame.PlainUpdate(Sdsn(), [&](db::Connection&) { parsed(writer->frame); });
    });
  }
  ASSERT_EQ(seen.size(), 8u);
  for (size_t first : {size_t{0}, size_t{4}}) {
    EXPECT_EQ(seen[first + 1], seen[first]);
    // The fourth entry matches the first although another string was parsed in between, so the
    // sharing goes by the string and not by the latest parse.
    EXPECT_EQ(seen[first + 3], seen[first]);
    EXPECT_NE(seen[first + 2], seen[first]);
    EXPECT_EQ(seen[first + 2]->GetProperty("Remark"), "other");
  }
  // Same root object and same string, but a new transaction, hence a new parse.
  EXPECT_NE(seen[4], seen[0]);
  // Outside a transaction every call parses.
  auto query = Make(kQueryProbe);
  query->frame.Query(Sdsn(), [&] { parsed(query->frame); });
  query->frame.Query(Sdsn(), [&] { parsed(query->frame); });
  EXPECT_NE(seen[9], seen[8]);
}

TEST_F(RequestFrameTest, PlainUpdateCastsNoVote) {
  auto probe = Make(kRecordProbe);
  // Sets the column to itself, a valid statement that leaves the data as it was.
  probe->frame.PlainUpdate(Sdsn(), [](db::Connection& c) { c.Execute("update t_SupportedProc set FProcName=FProcName"); });
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::None);
  const ComError e = test::ErrorRaisedBy([&] {
    probe->frame.PlainUpdate(Sdsn(), [](db::Connection& c) { c.Execute("update t_nothing set F=1"); });
  });
  // The source stays that of the database layer: unlike RecordWriter, this frame takes no source
  // to put in its place.
  EXPECT_EQ(e.source(), db::kErrorSource);
  EXPECT_EQ(probe->GetObjectContext()->vote(), Vote::None);
}

TEST(ErrorTableTest, RaisingForms) {
  // This test does not use the database fixture, so it registers the components itself; the
  // English case needs the loader to translate.
  outside::RegisterOutsideComponents();  // the message loader
  struct Case {
    std::function<void()> raise;
    int32_t number;
    const char* source;
    const char* description;
  };
  // The cases cover a text in the key language, the same text translated, a fixed text left as it
  // is, an error passed on with a new source, and a number of 0, which is raised as kInvalidCall.
  const Case kCases[] = {
      {[] { frame::RaiseLocalized(foundation::err::kValueMissing, "s", "缺少待核销记录", "chs"); },
       foundation::err::kValueMissing, "s", "缺少待核销记录"},
      {[] { frame::RaiseLocalized(foundation::err::kValueMissing, "s", "缺少待核销记录", "en"); },
       foundation::err::kValueMissing, "s", "There are no records to verify"},
      {[] { frame::RaiseFixed(foundation::err::kRecordMissing, "s", frame::kTextRecordMissing); },
       foundation::err::kRecordMissing, "s", "Record Missing "},
      {[] { frame::RaisePassThrough(ComError(foundation::err::kDbCommandError, "davuz.db", "bad"), "mine"); },
       foundation::err::kDbCommandError, "mine", "bad"},
      {[] { frame::RaiseFixed(0, "s", "nothing happened"); }, foundation::err::kInvalidCall, "s", "nothing happened"},
  };
  for (const auto& c : kCases) {
    try {
      c.raise();
      // Reached only if the call returned without raising; otherwise such a case would pass with
      // nothing checked.
      ADD_FAILURE();
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.source(), c.source);
      EXPECT_EQ(e.description(), c.description);
    }
  }
  EXPECT_EQ(frame::ErrorMeaning(foundation::err::kCheckRefused), "verification refused");
  // A number without an entry gives an empty text, not an error.
  EXPECT_EQ(frame::ErrorMeaning(12345), "");
  // An exception that is not a ComError is turned into one, here with the number kDbConnectFailed.
  EXPECT_EQ(frame::AsComError(std::make_exception_ptr(std::runtime_error("boom"))).number(),
            foundation::err::kDbConnectFailed);
}

}  // namespace
}  // namespace davuz

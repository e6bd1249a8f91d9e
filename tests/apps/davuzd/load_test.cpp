// davuzd under load: 16 clients save, undo, retry and list on the same documents for a few
// seconds; afterwards the ledger must hold exactly the answered verifications, no document
// verified beyond its amount, and balances that equal the records. Then kill -9 mid-load.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "host/property_string.h"
#include "tests/apps/davuzd/davuzd_process.h"

namespace davuz::test {
namespace {

using Json = nlohmann::ordered_json;

/// An invoice and a receipt of one customer of the demo ledger (t_RP_Contact ids and bill ids).
struct Pair {
  int customer;
  int invoice;
  int invoice_bill;
  int receipt;
  int receipt_bill;
};
// The receipts allow 20, 13, 80 and 1 save of 50.00; the invoices 166, 44, 55 and 2: the last
// pair refuses its second save however slow the machine.
constexpr Pair kPairs[] = {{1001, 1, 1, 25, 1}, {1003, 3, 3, 27, 3}, {1004, 4, 4, 28, 4}, {1002, 2, 2, 26, 2}};
constexpr const char* kAmount = "50";

Json SaveBody(const Pair& pair) {
  const auto row = [&](int contact, int type, int bill) {
    return Json{{"FContactID", contact}, {"FCheckType", 0},     {"FCheckManer", 1},    {"FCheckDate", "2026-12-15"},
                {"FChecker", 16394},     {"FBCheckFor", true},  {"FCheckAmount", kAmount},
                {"FCheckAmountFor", kAmount}, {"FType", type},  {"FIsInit", 0},        {"FBillID", bill},
                {"FRP", 1},              {"FItemClassID", 1},   {"FCustomer", pair.customer},
                {"FCurrencyID", 1},      {"FExchangeRate", 1}};
  };
  return {{"vctBill", {row(pair.invoice, 3, pair.invoice_bill), row(pair.receipt, 5, pair.receipt_bill)}},
          {"vctDetail", Json::array()},
          {"arp", true}};
}

/// The verification number a save's answer gives back in its rows.
int FidOf(const std::string& body) { return Json::parse(body)["byref"]["vctBill"][0]["FID"].get<int>(); }

/// What the clients were told, to be compared with the ledger afterwards.
struct Outcome {
  std::mutex mutex;
  /// Verification number -> pair index: answered as saved and not answered as undone. Each
  /// client keeps its own until the end, since a number an undo frees may be the next save's.
  std::map<int, int> live;
  std::vector<std::string> failures;
  std::atomic<int> saves{0}, refusals{0}, undos{0}, lists{0}, replays{0};

  void Fail(const std::string& text) {
    std::lock_guard lock(mutex);
    if (failures.size() < 20) failures.push_back(text);
  }
};

/// The ledger as the component reads it.
class LedgerReader {
 public:
  explicit LedgerReader(const fs::path& ledger) : connection_(db::Connection::Create()) {
    connection_->Open(host::SqliteConnectString(ledger.string()));
    connection_->SetCursorLocation(db::kUseClient);
  }
  std::vector<std::vector<Variant>> Rows(const std::string& sql) {
    foundation::RecordsetPtr rows = connection_->Execute(sql);
    return rows->Rows().ToVectors();
  }

 private:
  db::ConnectionPtr connection_;
};

/// The documents of each verification number in the ledger.
std::map<int, std::set<int>> ContactsByNumber(LedgerReader& reader) {
  std::map<int, std::set<int>> contacts_of;
  for (const auto& row : reader.Rows("select FID, FContactID from t_RP_NewCheckInfo")) {
    contacts_of[row[0].ToLong()].insert(row[1].ToLong());
  }
  return contacts_of;
}

/// Amount and remaining amount of every document of the pairs.
std::map<int, std::pair<Currency, Currency>> Documents(LedgerReader& reader) {
  std::map<int, std::pair<Currency, Currency>> documents;
  for (const auto& row :
       reader.Rows("select FID, FAmount, FRemainAmount from t_RP_Contact where FID in (1, 2, 3, 4, 25, 26, 27, 28)")) {
    documents[row[0].ToLong()] = {row[1].ToCurrency(), row[2].ToCurrency()};
  }
  return documents;
}

/// Makes the demo ledger and users file in `dir`; the documents' amounts before any call.
std::map<int, std::pair<Currency, Currency>> FreshLedger(const fs::path& dir) {
  PrepareLedger(dir);
  LedgerReader reader(dir / "ledger.db");
  return Documents(reader);
}

/// Each document's remaining amount is its amount before less what its records verified, never
/// beyond the document: the verified total lies between 0 and the amount.
void ExpectBalancesMatchRecords(LedgerReader& reader, const std::map<int, std::pair<Currency, Currency>>& before) {
  const auto after = Documents(reader);
  std::map<int, Currency> verified;
  for (const auto& row : reader.Rows("select FContactID, sum(FCheckAmount) from t_RP_NewCheckInfo group by FContactID")) {
    verified[row[0].ToLong()] = row[1].ToCurrency();
  }
  for (const auto& [id, amounts] : before) {
    const Currency total = verified.count(id) ? verified[id] : Currency();
    EXPECT_EQ(after.at(id).second, amounts.second - total) << "document " << id;
    EXPECT_LE(total, amounts.second) << "document " << id << " verified beyond its amount";
    EXPECT_GE(total, Currency()) << "document " << id;
  }
}

TEST(ServiceLoad, SixteenClientsLeaveTheLedgerAsTheyWereTold) {
  ServiceDir dir("load");
  const auto before = FreshLedger(dir.path());
  DavuzdProcess service(dir.path());
  Outcome outcome;
  std::atomic<int> keyed_saves{0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);

  const auto client_loop = [&](int number) {
    auto client = service.Client();
    std::mt19937 random(static_cast<unsigned>(number * 7919 + 1));
    std::map<int, int> own;  // this client's live verifications: only it undoes them
    int sequence = 0;
    while (std::chrono::steady_clock::now() < until) {
      const int choice = static_cast<int>(random() % 8);
      if (choice < 4) {
        const size_t pair = random() % std::size(kPairs);
        const std::string body = SaveBody(kPairs[pair]).dump();
        httplib::Headers headers;
        const bool keyed = choice == 0;
        if (keyed) headers.emplace("Idempotency-Key", "c" + std::to_string(number) + "-" + std::to_string(++sequence));
        auto answer = client->Post("/v1/NewBillCheck/SaveCheckinfo", headers, body, "application/json");
        if (!answer) {
          outcome.Fail("save: no answer");
          continue;
        }
        if (answer->status == 409) {
          ++outcome.refusals;
          continue;
        }
        if (answer->status != 200) {
          outcome.Fail("save: " + std::to_string(answer->status) + " " + answer->body);
          continue;
        }
        const int fid = FidOf(answer->body);
        if (keyed) {
          // The client lost the answer, say, and retries: the same answer, nothing written twice.
          ++keyed_saves;
          auto retry = client->Post("/v1/NewBillCheck/SaveCheckinfo", headers, body, "application/json");
          if (!retry || retry->status != 200 || retry->body != answer->body ||
              retry->get_header_value("Idempotent-Replayed") != "true") {
            outcome.Fail("retry with the same key did not replay the answer");
          } else {
            ++outcome.replays;
          }
        }
        ++outcome.saves;
        own[fid] = static_cast<int>(pair);
      } else if (choice < 6 && !own.empty()) {
        auto picked = own.begin();
        std::advance(picked, static_cast<long>(random() % own.size()));
        const int fid = picked->first;
        const Json body = {{"Vect", {{{"FID", fid}}}}, {"arp", true}, {"CheckID", fid}};
        auto answer = client->Post("/v1/NewBillCheck/UnDoCheck", body.dump(), "application/json");
        if (!answer || (answer->status != 200 && answer->status != 409)) {
          outcome.Fail("undo: " + (answer ? std::to_string(answer->status) + " " + answer->body : "no answer"));
          continue;
        }
        if (answer->status != 200) continue;
        ++outcome.undos;
        own.erase(picked);
      } else {
        const Json body = {{"props", {{"bArp", true}, {"iCheckType", 0}, {"iBillType", 1}, {"iCheckmanner", 0}}}};
        auto answer = client->Post("/v1/NewBillCheck/getlist", body.dump(), "application/json");
        if (!answer || answer->status != 200) {
          outcome.Fail("list: " + (answer ? std::to_string(answer->status) + " " + answer->body : "no answer"));
          continue;
        }
        ++outcome.lists;
      }
    }
    std::lock_guard lock(outcome.mutex);
    for (const auto& [fid, pair] : own) {
      if (!outcome.live.emplace(fid, pair).second) {
        outcome.failures.push_back("number " + std::to_string(fid) + " answered to two saves still in the ledger");
      }
    }
  };
  std::vector<std::thread> clients;
  for (int number = 0; number < 16; ++number) clients.emplace_back(client_loop, number);
  for (auto& client : clients) client.join();
  EXPECT_EQ(service.Stop(SIGTERM), 0);

  for (const auto& failure : outcome.failures) ADD_FAILURE() << failure;
  EXPECT_GT(outcome.saves, 10);
  EXPECT_GT(outcome.refusals, 0) << "the receipts were never exhausted: no refusal was tried";
  EXPECT_GT(outcome.undos, 0);
  EXPECT_GT(outcome.lists, 0);
  std::cout << "saves " << outcome.saves << ", refused " << outcome.refusals << ", undos " << outcome.undos
            << ", lists " << outcome.lists << ", replays " << outcome.replays << "\n";

  LedgerReader reader(dir.path() / "ledger.db");
  // Exactly the verifications answered as saved and not undone, each over its own pair.
  std::map<int, std::set<int>> contacts_of = ContactsByNumber(reader);
  std::set<int> in_ledger;
  for (const auto& [fid, contacts] : contacts_of) in_ledger.insert(fid);
  std::set<int> answered;
  for (const auto& [fid, pair] : outcome.live) {
    answered.insert(fid);
    EXPECT_EQ(contacts_of[fid], (std::set<int>{kPairs[pair].invoice, kPairs[pair].receipt})) << "number " << fid;
  }
  EXPECT_EQ(in_ledger, answered);
  ExpectBalancesMatchRecords(reader, before);
  const auto keys = reader.Rows("select count(*) from t_rp_IdempotencyKey where FStatus=200");
  EXPECT_EQ(keys.front()[0].ToLong(), keyed_saves.load());
}

// kill -9 in the middle of saves: every save that was answered is in the ledger, and what was
// in flight is there whole or not at all.
TEST(ServiceLoad, KillDuringSavesLosesNoAnsweredSave) {
  ServiceDir dir("kill");
  const auto before = FreshLedger(dir.path());
  auto service = std::make_unique<DavuzdProcess>(dir.path());
  std::mutex mutex;
  std::map<int, int> answered;  // number -> pair
  std::atomic<bool> killed{false};
  const auto client_loop = [&](int number) {
    auto client = service->Client();
    client->set_read_timeout(std::chrono::seconds(5));
    int round = 0;
    while (!killed) {
      const size_t pair = static_cast<size_t>(number + round++) % std::size(kPairs);
      auto answer = client->Post("/v1/NewBillCheck/SaveCheckinfo", SaveBody(kPairs[pair]).dump(), "application/json");
      if (!answer || answer->status != 200) continue;
      std::lock_guard lock(mutex);
      answered[FidOf(answer->body)] = static_cast<int>(pair);
    }
  };
  std::vector<std::thread> clients;
  for (int number = 0; number < 8; ++number) clients.emplace_back(client_loop, number);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(service->Stop(SIGKILL), 128 + SIGKILL);
  killed = true;
  for (auto& client : clients) client.join();
  ASSERT_FALSE(answered.empty());

  LedgerReader reader(dir.path() / "ledger.db");
  std::map<int, std::set<int>> contacts_of = ContactsByNumber(reader);
  for (const auto& [fid, pair] : answered) {
    EXPECT_EQ(contacts_of[fid], (std::set<int>{kPairs[pair].invoice, kPairs[pair].receipt})) << "number " << fid;
  }
  ExpectBalancesMatchRecords(reader, before);
}

}  // namespace
}  // namespace davuz::test

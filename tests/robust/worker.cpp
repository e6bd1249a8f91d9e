// robust_worker: one client process of the robustness tests. It saves and undoes
// verifications of the shapes on a ledger file through the public class NewBillCheck, as
// client programs do, and reports each outcome on a line of standard output.
//
//   robust_worker LEDGER SEED COUNT
//
// Each of COUNT steps is a save (three in five) or an undo. A save takes a random shape and
// asks for a random amount up to one and a half times the smallest remaining amount it has
// just read, so that concurrent workers keep asking for more than is left. An undo names one
// number that it has just seen in the log. Output, one line each, flushed:
//   ready                             the ledger is open and the steps begin
//   saved N | refused | undone N | gone     a save (number N) or undo (N records) done or refused
//   unexpected 0x... SOURCE: TEXT     any other error (the tests expect none)
//   net CONTACT AMOUNT                at the end: what this worker's saves less its undos left
//                                     verified on each document
//   done
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "component/new_bill_check.h"
#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "host/property_string.h"
#include "host/registration.h"
#include "platform/component_registry.h"
#include "tests/robust/check_shapes.h"

namespace {

using namespace davuz;

// Refusals the component gives by design when workers race: a save for more than is left,
// and an undo of a number another worker undid first.
constexpr int32_t kAmountExceeds = static_cast<int32_t>(0x800440B2);
constexpr int32_t kAlreadyUndone = static_cast<int32_t>(0x800440BE);

void Say(const std::string& line) {
  std::cout << line << '\n';
  std::cout.flush();
}

std::shared_ptr<component::NewBillCheck> NewObject() {
  return platform::ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck");
}

int Run(const std::string& path, uint32_t seed, int count) {
  host::RegisterHostComponents();
  auto connection = db::Connection::Create();
  connection->Open(host::SqliteConnectString(path));
  const std::vector<robust::CheckShape> shapes = robust::ResolveShapes(*connection);
  std::mt19937 random(seed);
  std::map<int32_t, Currency> net;
  Say("ready");

  for (int step = 0; step < count; ++step) {
    const bool save = random() % 5 < 3;
    try {
      if (save) {
        const robust::CheckShape& shape = shapes[random() % shapes.size()];
        const Currency left = robust::SmallestRemaining(*connection, shape);
        // 0.01 up to 1.5 times what is left, in cents.
        const int64_t cents = 1 + static_cast<int64_t>(random() % static_cast<uint32_t>(left.raw() / 100 * 3 / 2 + 1));
        const Currency amount = Currency::FromRaw(cents * 100);
        foundation::VectorPtr bills, details;
        robust::BuildCheck(shape, amount, "2026-12-15", bills, details);
        NewObject()->SaveCheckinfo(robust::AdministratorSdsn(path, shape.arp), bills, details, shape.arp);
        // Every row the save wrote, the documents a kind makes of its own included.
        for (const foundation::DictionaryPtr& row : *bills) {
          net[row->Value("FContactID").ToLong()] += row->Value("FCheckAmount").ToCurrency();
        }
        Say("saved " + bills->Item(1)->Value("FID").ToString());
      } else {
        foundation::RecordsetPtr rs =
            connection->Execute("select distinct FID, FRP from t_rp_NewCheckInfo order by FID");
        if (rs->RecordCount() == 0) {
          Say("gone");
          continue;
        }
        for (uint32_t skip = random() % static_cast<uint32_t>(rs->RecordCount()); skip > 0; --skip) rs->MoveNext();
        const int32_t number = rs->Value("FID").ToLong();
        const bool arp = rs->Value("FRP").ToLong() == 1;
        auto vect = Vector::Create();
        auto row = Dictionary::Create();
        row->Set("FID", Variant(number));
        vect->Add(row);
        NewObject()->UnDoCheck(robust::AdministratorSdsn(path, arp), vect, arp, 0);
        for (const foundation::DictionaryPtr& undone : *vect) {
          net[undone->Value("FContactID").ToLong()] -= undone->Value("FCheckAmount").ToCurrency();
        }
        Say("undone " + std::to_string(vect->UBound()));
      }
    } catch (const ComError& error) {
      if ((save && error.number() == kAmountExceeds) || (!save && error.number() == kAlreadyUndone)) {
        Say(save ? "refused" : "gone");
      } else {
        Say("unexpected " + error.HexNumber() + " " + error.source() + ": " + error.description());
      }
    }
  }
  for (const auto& [contact, amount] : net) Say("net " + std::to_string(contact) + " " + amount.ToString());
  Say("done");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: robust_worker LEDGER SEED COUNT\n";
    return 2;
  }
  try {
    return Run(argv[1], static_cast<uint32_t>(std::stoul(argv[2])), std::stoi(argv[3]));
  } catch (const std::exception& error) {
    Say(std::string("unexpected ") + error.what());
    return 1;
  }
}

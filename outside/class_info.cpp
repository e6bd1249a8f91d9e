// The default numbering component: one counter row per class type, advanced under the write
// lock so that two documents never get the same number.
#include "outside/class_info.h"

#include <cstdlib>
#include <string>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "platform/transaction.h"

namespace davuz::outside {
namespace {

constexpr int kDefaultLength = 6;

std::string Padded(int64_t number, int length) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < length) {
    digits.insert(0, static_cast<size_t>(length) - digits.size(), '0');
  }
  return digits;
}

class CounterClassInfo final : public ClassInfoComponent {
 public:
  std::string GetBillNo(std::string_view props, std::string_view class_type_id,
                        std::string_view bill_no, bool preview, bool take) override {
    if (!bill_no.empty()) return std::string(bill_no);
    const std::string class_type = ClassTypeText(class_type_id);

    foundation::CParse parse;
    parse.ParseString(props);
    // Taking a number writes; without a caller's transaction it gets one of its own, so that
    // reading the new counter and advancing it happen under the same write lock.
    platform::Transaction own_transaction;
    platform::Transaction* transaction = GetObjectContext()->transaction().get();
    const bool advance = take && !preview;
    if (transaction == nullptr && advance) transaction = &own_transaction;

    db::Connection connection;
    connection.Open(parse.ConStr(), transaction);
    const std::string where = " where FClassTypeID=" + class_type;
    if (advance) {
      int64_t updated = 0;
      connection.Execute("update t_rp_BillNumber set FNextNumber=FNextNumber+1" + where, updated);
      if (updated == 0) {
        connection.Execute(
            "insert into t_rp_BillNumber (FClassTypeID,FPrefix,FNextNumber,FLength) values (" +
            class_type + ",'',2," + std::to_string(kDefaultLength) + ")");
      }
    }
    foundation::RecordsetPtr rs = connection.Execute("select FPrefix,FNextNumber,FLength from t_rp_BillNumber" + where);
    std::string number;
    if (rs->IsEOF()) {
      number = Padded(1, kDefaultLength);
    } else {
      int64_t next = static_cast<int64_t>(rs->Value("FNextNumber").ToDouble());
      if (advance) --next;  // the number taken is the one before the advanced counter
      const int length = rs->Value("FLength").IsNull() ? kDefaultLength : rs->Value("FLength").ToLong();
      number = foundation::NullDefault(rs->Value("FPrefix"), "").ToString() + Padded(next, length);
    }
    rs->Close();
    connection.Close();
    if (transaction == &own_transaction) own_transaction.Commit();
    return number;
  }

 private:
  /// The class type as a plain integer for the statements; anything else is refused.
  static std::string ClassTypeText(std::string_view class_type_id) {
    std::string text(foundation::TrimBlanks(class_type_id));
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0') {
      throw ComError(foundation::err::kInvalidArg, std::string(kClassInfoProgId) + ".GetBillNo",
                     "Invalid class type: " + text);
    }
    return std::to_string(value);
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateCounterClassInfo() {
  return std::make_shared<CounterClassInfo>();
}

}  // namespace davuz::outside

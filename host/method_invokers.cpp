// The calls behind the method table: each creates its public object by ProgID, as a client
// does, and calls the one method with the arguments the host converted to the declared types.
#include "host/method_invokers.h"

#include <memory>
#include <string>

#include "component/check_infos.h"
#include "component/cls_check_info.h"
#include "component/new_bill_check.h"
#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "platform/component_registry.h"
#include "platform/object_context.h"

namespace davuz::host {

namespace {

// A new object of a public class by its ProgID. Without a context it is created directly, as a
// client outside any context creates it, so a NewBillCheck starts (and at the end of its method
// ends) a transaction of its own; inside `context` it joins the context's transaction as its
// attribute allows, and the context's owner decides the outcome.
template <class T>
std::shared_ptr<T> Create(const char* prog_id, const platform::ObjectContext* context) {
  // Whichever branch runs, the ProgID picks the class to create and T is the type it is asked for
  // as, so the two must name the same class. The invokers call through the returned temporary,
  // which keeps its hold on the object until the whole statement ends, after the result has been
  // wrapped.
  if (context != nullptr) return context->CreateInstanceAs<T>(prog_id);
  return platform::ComponentRegistry::Instance().CreateObjectAs<T>(prog_id);
}

// Each of the three helpers is the one place here where a ProgID is tied to its C++ class; the
// string is not checked at compile time, so a renamed class needs both changed. Every call asks
// for a new object, and no invoker keeps one for the next call.
std::shared_ptr<component::CheckInfos> NewCheckInfos(const platform::ObjectContext* context) {
  return Create<component::CheckInfos>("davuzEvoro.CheckInfos", context);
}
std::shared_ptr<component::clsCheckInfo> NewClsCheckInfo(const platform::ObjectContext* context) {
  return Create<component::clsCheckInfo>("davuzEvoro.clsCheckInfo", context);
}
std::shared_ptr<component::NewBillCheck> NewNewBillCheck(const platform::ObjectContext* context) {
  return Create<component::NewBillCheck>("davuzEvoro.NewBillCheck", context);
}

// The arguments as the declared types; the host has converted them already.
std::string Text(const std::vector<Variant>& args, size_t index) { return args[index].ToString(); }
// Like its neighbours, this reads args[index] without a bounds check, so args must hold one value
// for each parameter of the method's table entry, in that order, with omitted optional ones filled
// in beforehand. GetBillDetail, for example, reads index 6 and needs seven values.
bool Flag(const std::vector<Variant>& args, size_t index) { return args[index].ToBool(); }
// For parameters declared ParamType::Integer, 16-bit signed (-32768 to 32767); those declared Long
// go through Int32. Choosing the wrong reader still compiles, because the C++ integer types
// convert silently.
int16_t Int16(const std::vector<Variant>& args, size_t index) { return args[index].ToInteger(); }
int32_t Int32(const std::vector<Variant>& args, size_t index) { return args[index].ToLong(); }
// The pointer shares the object held in args, so entries a method writes into the Dictionary are
// visible to the caller without any put-back. Only a replaced pointer has to be stored in args
// again.
foundation::DictionaryPtr Dict(const std::vector<Variant>& args, size_t index) { return args[index].As<Dictionary>(); }
foundation::VectorPtr Vect(const std::vector<Variant>& args, size_t index) { return args[index].As<Vector>(); }
foundation::RecordsetPtr Rs(const std::vector<Variant>& args, size_t index) { return args[index].As<Recordset>(); }
db::ConnectionPtr Cnn(const std::vector<Variant>& args, size_t index) { return args[index].As<db::Connection>(); }

// An object result, Empty when the method gave none.
template <class T>
Variant Result(const std::shared_ptr<T>& object) {
  // A null pointer becomes an Empty Variant rather than a Variant holding a null object, so "no
  // object" looks the same as the result of a method that returns nothing.
  return object ? Variant(object) : Variant();
}

}  // namespace

// ---- CheckInfos ----------------------------------------------------------------------------

Variant InvokeCheckInfosGetItemBalList(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewCheckInfos(context)->GetItemBalList(Text(args, 0), Int16(args, 1), Int32(args, 2)));
}

Variant InvokeCheckInfosGetCheckID(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewCheckInfos(context)->GetCheckID(Text(args, 0), Flag(args, 1)));
}

Variant InvokeCheckInfosGetlist(std::vector<Variant>& args, const platform::ObjectContext* context) {
  // Slots 2 to 4 are optional in the table: a missing prop arrives as Empty, a missing strFilter
  // or strSort as the default "".
  return Result(
      NewCheckInfos(context)->getlist(Text(args, 0), Flag(args, 1), Dict(args, 2), Text(args, 3), Text(args, 4)));
}

Variant InvokeCheckInfosGetlistSum(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewCheckInfos(context)->getlistSum(Text(args, 0), Flag(args, 1), Dict(args, 2), Text(args, 3)));
}

Variant InvokeCheckInfosGetCheckInfoList(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewCheckInfos(context)->GetCheckInfoList(Text(args, 0), Flag(args, 1), Dict(args, 2), Text(args, 3),
                                                         Text(args, 4)));
}

Variant InvokeCheckInfosGetZXForVoucher(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewCheckInfos(context)->GetZXForVoucher(Text(args, 0), Flag(args, 1), Text(args, 2)));
}

Variant InvokeCheckInfosGetYsZxForVoucher(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewCheckInfos(context)->GetYsZxForVoucher(Text(args, 0), Flag(args, 1)));
}

Variant InvokeCheckInfosGetBillCheckList(std::vector<Variant>& args, const platform::ObjectContext* context) {
  // The table declares prop untyped, so the Variant itself is handed on instead of going through
  // one of the typed readers.
  return Result(NewCheckInfos(context)->GetBillCheckList(Text(args, 0), args[1]));
}

Variant InvokeCheckInfosCreateBillCheckList(std::vector<Variant>& args, const platform::ObjectContext* context) {
  // Slot 0 is the connection the host opened, not the sdsn text that most invokers find there. The
  // method gives no result, hence the Empty return that goes with ResultType::None.
  NewCheckInfos(context)->CreateBillCheckList(Cnn(args, 0));
  return Variant();
}

Variant InvokeCheckInfosGetBillDetail(std::vector<Variant>& args, const platform::ObjectContext* context) {
  // Slots 1 to 3 are FBillID, FType and FIsinit, and slots 4 and 5 are strContractNo and
  // strOrderNo. Neighbours share a type, so a swapped index would compile and only show in the
  // data.
  return Result(NewCheckInfos(context)->GetBillDetail(Text(args, 0), Int32(args, 1), Int32(args, 2), Int32(args, 3),
                                               Text(args, 4), Text(args, 5), Flag(args, 6)));
}

// ---- clsCheckInfo --------------------------------------------------------------------------

Variant InvokeClsCheckInfoSaveCheckinfo(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewClsCheckInfo(context)->SaveCheckinfo(Text(args, 0), Dict(args, 1)));
}

Variant InvokeClsCheckInfoSaveCheckEntry(std::vector<Variant>& args, const platform::ObjectContext* context) {
  NewClsCheckInfo(context)->SaveCheckEntry(Text(args, 0), Dict(args, 1));
  return Variant();
}

Variant InvokeClsCheckInfoUpdateCheckDetailinfo(std::vector<Variant>& args, const platform::ObjectContext* context) {
  // The two flags are optional for the caller, but the table gives them defaults (true for slot 2,
  // false for slot 3), so both slots hold a Boolean by the time they are read.
  NewClsCheckInfo(context)->UpdateCheckDetailinfo(Text(args, 0), Dict(args, 1), Flag(args, 2), Flag(args, 3));
  return Variant();
}

Variant InvokeClsCheckInfoUpdateCheckContact(std::vector<Variant>& args, const platform::ObjectContext* context) {
  NewClsCheckInfo(context)->UpdateCheckContact(Text(args, 0), Dict(args, 1));
  return Variant();
}

// ---- NewBillCheck --------------------------------------------------------------------------

Variant InvokeNewBillCheckGetlist(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewNewBillCheck(context)->getlist(Text(args, 0), args[1]));
}

Variant InvokeNewBillCheckGetlistOld(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewNewBillCheck(context)->getlist_old(Text(args, 0), Text(args, 1), Flag(args, 2), Int16(args, 3),
                                               Flag(args, 4), Int16(args, 5), args[6]));
}

Variant InvokeNewBillCheckSaveCheckinfo(std::vector<Variant>& args, const platform::ObjectContext* context) {
  // Named locals are needed because the method may assign new vectors to them; they start out as
  // the same vectors that args holds.
  foundation::VectorPtr bills = Vect(args, 1);
  foundation::VectorPtr details = Vect(args, 2);
  // The vectors are passed by reference: what the save appends, or a vector it puts in their
  // place, is what the caller gets back.
  struct PutBack {
    // References, not copies: the destructor must see the pointers as the call left them. put_back
    // is declared after bills and details, so it is destroyed before them and the references are
    // still valid.
    std::vector<Variant>& args;
    foundation::VectorPtr& bills;
    foundation::VectorPtr& details;
    // A destructor does the put-back so that it also happens when SaveCheckinfo throws: the caller
    // then finds in args whatever the vectors held at that moment.
    ~PutBack() {
      args[1] = Result(bills);
      args[2] = Result(details);
    }
  } put_back{args, bills, details};
  NewNewBillCheck(context)->SaveCheckinfo(Text(args, 0), bills, details, Flag(args, 3));
  return Variant();
}

Variant InvokeNewBillCheckUnDoCheck(std::vector<Variant>& args, const platform::ObjectContext* context) {
  foundation::VectorPtr vect = Vect(args, 1);
  // The same put-back on every way out as in the SaveCheckinfo invoker, here for the single vector
  // in slot 1.
  struct PutBack {
    std::vector<Variant>& args;
    foundation::VectorPtr& vect;
    ~PutBack() { args[1] = Result(vect); }
  } put_back{args, vect};
  NewNewBillCheck(context)->UnDoCheck(Text(args, 0), vect, Flag(args, 2), Int32(args, 3));
  return Variant();
}

Variant InvokeNewBillCheckAutoCheck(std::vector<Variant>& args, const platform::ObjectContext* context) {
  NewNewBillCheck(context)->AutoCheck(Text(args, 0), Flag(args, 1), Dict(args, 2), Text(args, 3));
  return Variant();
}

Variant InvokeNewBillCheckDoAutocheck(std::vector<Variant>& args, const platform::ObjectContext* context) {
  return Result(NewNewBillCheck(context)->DoAutocheck(Text(args, 0), Dict(args, 1)));
}

Variant InvokeNewBillCheckSetAutoCheckRs(std::vector<Variant>& args, const platform::ObjectContext* context) {
  // rs0 is optional, so slot 1 may be Empty on entry. There is no guard object here: if the call
  // throws, args[1] keeps the value it came in with.
  foundation::RecordsetPtr rs0 = Rs(args, 1);
  // The result is kept in a local because rs0 has to be stored in args between the call and the
  // return. Slot 0 is the source recordset; this method takes no sdsn.
  const bool done = NewNewBillCheck(context)->SetAutoCheckRs(Rs(args, 0), rs0);
  args[1] = Result(rs0);
  return Variant(done);
}

Variant InvokeNewBillCheckSaveCheckByNumber(std::vector<Variant>& args, const platform::ObjectContext* context) {
  NewNewBillCheck(context)->SaveCheckByNumber(Text(args, 0), Dict(args, 1));
  return Variant();
}

Variant InvokeNewBillCheckNewBillDetail(std::vector<Variant>& args, const platform::ObjectContext* context) {
  NewNewBillCheck(context)->NewBillDetail(Cnn(args, 0));
  return Variant();
}

}  // namespace davuz::host

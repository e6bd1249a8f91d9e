// The autocheck command: the run over partners of the library with its progress drawn as a bar
// or written as lines, the dry run's decisions per partner, and the summary as a table or JSON.
#include "apps/davuz/autocheck_command.h"

#include <algorithm>
#include <ostream>

#include "apps/davuz/call_environment.h"
#include "apps/davuz/ledger_file.h"
#include "apps/davuz/ledger_session.h"
#include "apps/davuz/table_printer.h"
#include "automatic/partner_run.h"
#include "foundation/ado_types.h"
#include "foundation/vocabulary.h"
#include "host/json_mapping.h"
#include "host/usage_error.h"
#include "ledger/codes.h"

namespace davuz::cli {
namespace {

using automatic::PartnerResult;
using automatic::PartnerStatus;
using automatic::Settlement;
using host::Json;

// Runs the automatic verification over a range of partners of one side and reports what came of
// it. RunAutoCheck checks the side, the date and the id range, builds the property string and the
// run options, and passes them to RunAutoCheckOverPartners with two callbacks that feed a
// ProgressWriter on the error stream. The summary that comes back is written to the output stream,
// through SummaryJson or through PrintPlans and PrintSummary, so a redirected report holds no
// progress text. The small text functions turn statuses, settlements and amounts into the words
// those writers share.
std::string MoneyText(Currency amount) { return CellText(Variant(amount)); }

// The dry run changes only the wording of Settled; the other outcomes read the same in both modes.
std::string StatusText(const PartnerResult& result, bool dry_run) {
  switch (result.status) {
    case PartnerStatus::Settled:
      return dry_run ? "would settle" : "settled";
    case PartnerStatus::NothingOpen:
      return "nothing to settle";
    case PartnerStatus::Refused:
      return "refused";
    case PartnerStatus::Interrupted:
      return "interrupted, rolled back";
  }
  // Reached only for a value outside the enumerators. The switch has no default, so a compiler
  // that warns about unhandled enumerators can point here when a status is added.
  return "";
}

// Keys for programs reading the JSON. They do not change with the dry run, which the report marks
// in its own "dry_run" field, so "settled" there means "would settle" when that field is true.
std::string StatusKey(PartnerStatus status) {
  switch (status) {
    case PartnerStatus::Settled:
      return "settled";
    case PartnerStatus::NothingOpen:
      return "nothing_open";
    case PartnerStatus::Refused:
      return "refused";
    case PartnerStatus::Interrupted:
      return "interrupted";
  }
  return "";
}

// The id is printed in every case; the parentheses appear as soon as either the number or the name
// is known.
std::string PartnerText(const automatic::RunPartner& partner) {
  std::string text = std::to_string(partner.id);
  if (!partner.number.empty() || !partner.name.empty()) text += " (" + partner.number + " " + partner.name + ")";
  return text;
}

// Used by the plan table and by the plan in the JSON, so a change of wording here also changes the
// "verification" values that programs read.
std::string SettlementText(Settlement settlement) {
  switch (settlement) {
    case Settlement::Full:
      return "full";
    case Settlement::Partial:
      return "partial";
    case Settlement::Keeps:
      return "keeps its balance";
  }
  return "";
}

std::string KindText(int type) {
  return ledger::IsSettlementType(type) ? "receipt/payment" : "invoice/bill";
}

/// The side that keeps the partner's net balance.
std::string BalanceSideText(const automatic::AutoCheckPlan& plan) {
  // Zero is handled first because neither side keeps anything then, and net_on_settlement_side
  // would have nothing to tell. Otherwise the amount is printed without its sign and the flag
  // alone names the side.
  if (plan.net_total.IsZero()) return "net balance 0: nothing stays open";
  return "net balance " + MoneyText(plan.net_total.Abs()) + " stays on the " +
         (plan.net_on_settlement_side ? "receipt/payment side" : "invoice/bill side");
}

/// Progress on standard error: a bar redrawn in place on a terminal, else a line per partner.
class ProgressWriter {
 public:
  ProgressWriter(std::ostream& err, bool terminal, bool dry_run) : err_(err), terminal_(terminal), dry_run_(dry_run) {}

  void Starting(int index, int total, const automatic::RunPartner& partner) {
    // Without a terminal nothing is written at the start; Finished writes the partner's whole
    // line.
    if (!terminal_) return;
    constexpr int kWidth = 30;
    // index counts from 1 and its partner is still running, so index - 1 are done. For partner 5
    // of 8 that is 4 * 30 / 8 = 15 filled cells of 30. Multiplying before dividing keeps the
    // integer division from giving 0 for each unfinished run, and a total of 0 must not reach the
    // division.
    const int filled = total == 0 ? kWidth : (index - 1) * kWidth / total;
    // The carriage return and the erase-line sequence replace the previous bar, so a shorter
    // partner name leaves no remains. The text has no newline, hence the explicit flush.
    err_ << "\r\x1b[2K[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << (index - 1)
         << "/" << total << "  partner " << PartnerText(partner) << std::flush;
  }

  void Finished(int index, int total, const PartnerResult& result) {
    if (terminal_) {
      // The bar is erased after the last partner or an interruption, so that the report starts on
      // an empty line. In between it stays until the next Starting redraws it.
      if (index == total || result.status == PartnerStatus::Interrupted) err_ << "\r\x1b[2K" << std::flush;
      return;
    }
    err_ << "autocheck: " << index << "/" << total << " partner " << PartnerText(result.partner) << ": "
         << StatusText(result, dry_run_);
    if (result.status == PartnerStatus::Settled) {
      // The number is left out in a dry run, which writes no verification; the document count and
      // the amount are shown in both modes.
      if (!dry_run_) err_ << ", verification " << result.outcome.check_id;
      err_ << ", " << result.outcome.records << " documents, " << MoneyText(result.outcome.settled);
    }
    if (!result.error.empty()) err_ << ": " << result.error;
    err_ << "\n";
  }

 private:
  std::ostream& err_;
  const bool terminal_;
  const bool dry_run_;
};

/// The dry run's decisions, partner by partner.
void PrintPlans(std::ostream& out, const automatic::PartnerRunSummary& summary) {
  for (const PartnerResult& result : summary.partners) {
    // Partners that were refused, interrupted or had nothing open get no table here; PrintSummary
    // still lists them.
    if (result.status != PartnerStatus::Settled) continue;
    out << "partner " << PartnerText(result.partner) << ": " << BalanceSideText(result.plan) << "\n";
    auto rs = Recordset::Create();
    rs->AppendField("Document", foundation::ado::kVarChar);
    rs->AppendField("Date", foundation::ado::kVarChar);
    rs->AppendField("Kind", foundation::ado::kVarChar);
    rs->AppendField("Open", foundation::ado::kCurrency);
    rs->AppendField("Verified", foundation::ado::kCurrency);
    rs->AppendField("Keeps", foundation::ado::kCurrency);
    rs->AppendField("Verification", foundation::ado::kVarChar);
    rs->Open();
    for (const automatic::PlannedDocument& document : result.plan.documents) {
      // A document that keeps its balance counts as verified for zero, whatever its check_amount
      // holds. With 500 open, a partial decision of 200 gives Verified 200 and Keeps 300, while
      // Settlement::Keeps gives 0 and 500. Verified and Keeps therefore add up to Open in every
      // row.
      const Currency verified = document.decision.settlement == Settlement::Keeps ? Currency{}
                                                                                   : document.decision.check_amount;
      rs->AddRow({Variant(document.number), Variant(document.date), Variant(KindText(document.type)),
                  Variant(document.remain_amount), Variant(verified), Variant(document.remain_amount - verified),
                  Variant(SettlementText(document.decision.settlement))});
    }
    PrintTable(out, *rs);
    out << "\n";
  }
}

void PrintSummary(std::ostream& out, const automatic::PartnerRunSummary& summary, bool dry_run) {
  auto rs = Recordset::Create();
  rs->AppendField("Partner", foundation::ado::kInteger);
  rs->AppendField("Number", foundation::ado::kVarChar);
  rs->AppendField("Name", foundation::ado::kVarChar);
  rs->AppendField("Result", foundation::ado::kVarChar);
  rs->AppendField("Verification", foundation::ado::kInteger);
  rs->AppendField("Documents", foundation::ado::kInteger);
  rs->AppendField("Settled", foundation::ado::kCurrency);
  rs->Open();
  for (const PartnerResult& result : summary.partners) {
    // One row per partner in the summary, whatever its status. A check_id of 0 or below means
    // there is no verification number, and the cell stays blank instead of showing 0.
    rs->AddRow({Variant(result.partner.id), Variant(result.partner.number), Variant(result.partner.name),
                Variant(StatusText(result, dry_run)),
                result.outcome.check_id > 0 ? Variant(result.outcome.check_id) : Variant(""),
                Variant(int32_t{result.outcome.records}), Variant(result.outcome.settled)});
  }
  PrintTable(out, *rs);
  out << (dry_run ? "would settle " : "settled ") << summary.Count(PartnerStatus::Settled) << " of " << summary.total
      << " partners: " << summary.Verifications() << " verifications, " << MoneyText(summary.Settled())
      << (dry_run ? " to be settled (dry run: nothing written)" : " settled") << "\n";
  // The table has no column for the error text, so the reasons for refusals follow below it, found
  // by a second pass over the same partners.
  const int refused = summary.Count(PartnerStatus::Refused);
  if (refused > 0) {
    out << "refused " << refused << " partners (nothing of them written):\n";
    for (const PartnerResult& result : summary.partners) {
      if (result.status == PartnerStatus::Refused) out << "  " << PartnerText(result.partner) << ": " << result.error << "\n";
    }
  }
  if (summary.interrupted) {
    out << "interrupted: the partner being settled was rolled back; run again to settle what is still open\n";
  }
}

// Amounts are written as text from ToString rather than as JSON numbers, so a reader that parses
// numbers as floating point cannot round them.
Json SummaryJson(const automatic::PartnerRunSummary& summary, const AutoCheckCommand& command,
                 const std::string& date) {
  Json partners = Json::array();
  for (const PartnerResult& result : summary.partners) {
    // "verification" is null when there is no number, so the key is present for each partner.
    Json item = {{"id", result.partner.id},
                 {"number", result.partner.number},
                 {"name", result.partner.name},
                 {"status", StatusKey(result.status)},
                 {"verification", result.outcome.check_id > 0 ? Json(result.outcome.check_id) : Json(nullptr)},
                 {"documents", result.outcome.records},
                 {"settled", result.outcome.settled.ToString()}};
    if (!result.error.empty()) item["error"] = result.error;
    // The plan, the net balance and its side are added only in a dry run and only for partners
    // that would settle; readers must treat these keys as optional.
    if (command.dry_run && result.status == PartnerStatus::Settled) {
      Json documents = Json::array();
      for (const automatic::PlannedDocument& document : result.plan.documents) {
        Json doc = {{"contact_id", document.contact_id},
                    {"number", document.number},
                    {"date", document.date},
                    {"type", document.type},
                    {"open", document.remain_amount.ToString()},
                    {"verification", SettlementText(document.decision.settlement)}};
        // "verified" is left out for a document that keeps its balance, where the table prints 0
        // instead.
        if (document.decision.settlement != Settlement::Keeps) {
          doc["verified"] = document.decision.check_amount.ToString();
        }
        documents.push_back(std::move(doc));
      }
      // The net balance keeps its sign here, unlike the table's text. "balance_side" is written
      // even when the balance is zero, so a reader should look at the amount first.
      item["net_balance"] = result.plan.net_total.ToString();
      item["balance_side"] = result.plan.net_on_settlement_side ? "receipts" : "invoices";
      item["plan"] = std::move(documents);
    }
    partners.push_back(std::move(item));
  }
  return {{"side", command.side},
          {"date", date},
          {"dry_run", command.dry_run},
          {"interrupted", summary.interrupted},
          {"partners", std::move(partners)},
          {"totals",
           {{"partners", summary.total},
            {"settled", summary.Count(PartnerStatus::Settled)},
            {"nothing_open", summary.Count(PartnerStatus::NothingOpen)},
            {"refused", summary.Count(PartnerStatus::Refused)},
            {"verifications", summary.Verifications()},
            {"amount", summary.Settled().ToString()}}}};
}

}  // namespace

int RunAutoCheck(const AutoCheckCommand& command, std::ostream& out, std::ostream& err, bool err_is_terminal,
                 const std::atomic<bool>* stop) {
  // A value that names a connection has no file to look for, so the file check applies only to the
  // rest.
  if (!NamesConnection(command.db)) RequireLedgerFile(command.db);
  if (command.side != "receivable" && command.side != "payable") {
    throw host::UsageError("--side must be receivable or payable, not \"" + command.side + "\"");
  }
  // Today's date and a given one take the same path: parsed, then written back as text. The run
  // and the JSON report thus carry the same normalized date.
  std::string date = command.date.empty() ? DateTime::Today().ToDateString() : command.date;
  const std::optional<DateTime> parsed = DateTime::Parse(date);
  if (!parsed) throw host::UsageError("--date " + date + " is not a calendar date (yyyy-mm-dd)");
  date = parsed->ToDateString();
  // 0 stands for no bound, so the order is checked only when both ends are given. From 1010 to 0
  // passes as open-ended, from 1010 to 1004 is refused, and equal ends select a single id.
  if (command.from > 0 && command.to > 0 && command.from > command.to) {
    throw host::UsageError("--from " + std::to_string(command.from) + " is above --to " + std::to_string(command.to));
  }

  // The side was limited to two values above, so anything but "receivable" is "payable" here. The
  // flag sets both the SubID of the call and the side of the run, which have to agree.
  const bool arp = command.side == "receivable";
  CallSettings settings;
  settings.db = command.db;
  settings.user = command.user;
  settings.language = command.language;
  settings.sub_id = arp ? "AR" : "AP";
  const host::CallEnvironment env = MakeCallEnvironment(settings);

  automatic::PartnerRunOptions options;
  options.arp = arp;
  options.check_date = date;
  options.partner_from = command.from;
  options.partner_to = command.to;
  options.dry_run = command.dry_run;

  TracePrinter trace(err, command.trace_sql);
  // The callbacks below capture this writer by reference, so it must outlive each call made
  // through progress.
  ProgressWriter writer(err, err_is_terminal, command.dry_run);
  automatic::PartnerRunProgress progress;
  progress.starting = [&](int index, int total, const automatic::RunPartner& partner) {
    writer.Starting(index, total, partner);
  };
  progress.finished = [&](int index, int total, const PartnerResult& result) { writer.Finished(index, total, result); };
  const automatic::PartnerRunSummary summary = automatic::RunAutoCheckOverPartners(env.sdsn, options, progress, stop);

  if (command.json) {
    out << host::DumpReadable(SummaryJson(summary, command, date)) << "\n";
  } else {
    // The decisions per partner come first, so the totals end the output.
    if (command.dry_run) PrintPlans(out, summary);
    PrintSummary(out, summary, command.dry_run);
  }
  // An interruption takes precedence over refusals: a stopped run with refused partners still
  // returns 130, the shell's usual code for Ctrl-C (128 plus signal 2). Partners with nothing open
  // do not count as a failure.
  if (summary.interrupted) return 130;
  return summary.Count(PartnerStatus::Refused) > 0 ? 1 : 0;
}

}  // namespace davuz::cli

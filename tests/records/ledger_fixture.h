// The record writer's and the open-document list's ledger: the shared per-test ledger file,
// called from subsystem AR, with a public object and its frame, and a statement trace.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "db/trace.h"
#include "frame/request_frame.h"
#include "platform/component.h"
#include "tests/support/ledger_test.h"

namespace davuz::test {

/// Each test gets its own ledger file, a public object (`owner_`) with its request frame, and
/// the default outside components, security included; its property strings name subsystem AR.
class LedgerFixture : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    SetProperty("SubID", "AR");
    owner_ = std::make_shared<platform::Component>();
    frame_ = std::make_unique<RequestFrame>(*owner_);
  }

  void TearDown() override {
    trace_.reset();
    frame_.reset();
    LedgerTest::TearDown();
  }

  /// Starts recording the statements issued on this thread, as the component wrote them.
  void StartTrace() {
    issued_.clear();
    trace_ =
        std::make_unique<db::ScopedTraceSink>([this](const db::TraceEntry& entry) { issued_.push_back(entry.issued); });
  }
  void StopTrace() { trace_.reset(); }
  /// `text` without the blanks and line ends around it: how the trace records one statement.
  static std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \r\n");
    if (start == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \r\n");
    return text.substr(start, end - start + 1);
  }
  /// The recorded statements that begin (after blanks) with `word`, letter case ignored.
  std::vector<std::string> IssuedStarting(const std::string& word) const {
    std::vector<std::string> out;
    for (const std::string& text : issued_) {
      const size_t start = text.find_first_not_of(" \r\n");
      if (start == std::string::npos) continue;
      bool same = text.size() - start >= word.size();
      for (size_t pos = 0; same && pos < word.size(); ++pos) {
        same = std::tolower(static_cast<unsigned char>(text[start + pos])) ==
               std::tolower(static_cast<unsigned char>(word[pos]));
      }
      if (same) out.push_back(text);
    }
    return out;
  }

  std::shared_ptr<platform::Component> owner_;
  std::unique_ptr<RequestFrame> frame_;
  std::vector<std::string> issued_;
  std::unique_ptr<db::ScopedTraceSink> trace_;
};

}  // namespace davuz::test

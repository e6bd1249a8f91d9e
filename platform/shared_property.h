// The application server's shared property manager: process-wide named groups of named or
// numbered properties, each single read or write locked, for the caches of the data source.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::platform {

/// Isolation of a group: LockSetGet (0) locks each single read or write; LockMethod (1) is
/// accepted and behaves the same here.
enum class LockMode { LockSetGet = 0, LockMethod = 1 };
/// Lifetime of a group: Standard (0) ends with the last reference, Process (1) with the process.
enum class ReleaseMode { Standard = 0, Process = 1 };

/// One shared value; Value and SetValue are each atomic.
class SharedProperty {
 public:
  Variant Value() const;
  void SetValue(Variant value);

 private:
  mutable std::mutex mutex_;
  Variant value_;
};

using SharedPropertyPtr = std::shared_ptr<SharedProperty>;

/// A named group of properties; properties by name and by position are separate sets.
class SharedPropertyGroup {
 public:
  SharedPropertyGroup(std::string name, LockMode isolation, ReleaseMode release)
      : name_(std::move(name)), isolation_(isolation), release_(release) {}

  /// The property `name`, created Empty when absent; `exists` tells whether it was there.
  SharedPropertyPtr CreateProperty(std::string_view name, bool& exists);
  SharedPropertyPtr CreatePropertyByPosition(int position, bool& exists);
  /// An existing property; an absent one raises 0x80070057.
  SharedPropertyPtr Property(std::string_view name) const;
  SharedPropertyPtr PropertyByPosition(int position) const;

  const std::string& name() const { return name_; }
  LockMode isolation() const { return isolation_; }
  ReleaseMode release() const { return release_; }

 private:
  mutable std::mutex mutex_;
  std::string name_;
  LockMode isolation_;
  ReleaseMode release_;
  std::map<std::string, SharedPropertyPtr, std::less<>> by_name_;
  std::map<int, SharedPropertyPtr> by_position_;
};

using SharedPropertyGroupPtr = std::shared_ptr<SharedPropertyGroup>;

/// The process-wide manager ("MTxSpm.SharedPropertyGroupManager.1").
class SharedPropertyGroupManager {
 public:
  static SharedPropertyGroupManager& Instance();

  /// The group `name`, created with the given modes when absent; an existing group keeps its
  /// own modes and `exists` is set true.
  SharedPropertyGroupPtr CreatePropertyGroup(std::string_view name, LockMode isolation, ReleaseMode release,
                                             bool& exists);
  /// An existing group, or nullptr.
  SharedPropertyGroupPtr Group(std::string_view name) const;

 private:
  struct Entry {
    SharedPropertyGroupPtr kept;  ///< held for Process groups
    std::weak_ptr<SharedPropertyGroup> group;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> groups_;
};

}  // namespace davuz::platform

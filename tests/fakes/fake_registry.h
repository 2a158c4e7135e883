#pragma once

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/registry.h"

// A registry for tests, modelled on HKEY_LOCAL_MACHINE: keys are paths below the root, key and
// value names match without regard to letter case and keep the case they were created with,
// setting a value creates its key and the keys above it, and a key with subkeys cannot be
// deleted. Every call is logged; `ready` decides what Ready() answers, and `beforeCall` runs at
// the start of every call (a test can hold the worker thread there).
class FakeRegistry final : public GameRegistry {
 public:
  struct Value {
    std::string name;
    bool isNumber = false;
    uint32_t number = 0;
    std::string text;
  };

  RegistryStatus ready;
  std::string workingFolder = "D:\\Games\\X";
  std::function<void()> beforeCall;
  std::vector<std::string> calls;
  std::atomic<bool> cancelled{false};
  // Where calls go for an attached game's process; none gives a target without a prefix.
  std::function<RegistryTarget(int32_t)> targetFor;
  // The targets the calls were made in, one per action (in the order UseTarget was called).
  std::vector<RegistryTarget> usedTargets;

  RegistryStatus Ready() override {
    Enter("ready");
    return ready;
  }
  RegistryStatus SetNumber(std::string_view key, std::string_view name, uint32_t value) override {
    Enter("set " + std::string(key) + "\\" + std::string(name));
    Create(key).values[Lower(name)] = Value{std::string(name), true, value, {}};
    return {};
  }
  RegistryStatus SetText(std::string_view key, std::string_view name,
                         std::string_view text) override {
    Enter("set " + std::string(key) + "\\" + std::string(name));
    Create(key).values[Lower(name)] = Value{std::string(name), false, 0, std::string(text)};
    return {};
  }
  RegistryStatus DeleteValue(std::string_view key, std::string_view name) override {
    Enter("delete value " + std::string(key) + "\\" + std::string(name));
    const auto found = keys_.find(Lower(key));
    if (found == keys_.end() || found->second.values.erase(Lower(name)) == 0) {
      return {RegistryProblem::Missing, {}};
    }
    return {};
  }
  RegistryStatus DeleteKey(std::string_view key) override {
    Enter("delete key " + std::string(key));
    const auto found = keys_.find(Lower(key));
    if (found == keys_.end() || !Subkeys(key).empty()) return {RegistryProblem::Missing, {}};
    keys_.erase(found);
    return {};
  }
  RegistryStatus WorkingFolder(std::string& folder) override {
    Enter("working folder");
    folder = workingFolder;
    return {};
  }
  // Reads are not logged: `calls` lists what changed the registry.
  RegistryStatus Query(std::string_view key, std::string_view name, RegistryValue& value) override {
    if (!ready.ok()) return ready;
    const std::optional<Value> found = ValueAt(std::string(key) + "\\" + std::string(name));
    value = found ? Of(*found) : RegistryValue{};
    return {};
  }
  RegistryStatus ListValues(std::string_view key, RegistryValues& values) override {
    if (!ready.ok()) return ready;
    values.clear();
    const auto found = keys_.find(Lower(key));
    if (found == keys_.end()) return {};
    for (const auto& [lower, value] : found->second.values) values.emplace_back(value.name, Of(value));
    return {};
  }
  void Cancel() override { cancelled = true; }
  RegistryTarget TargetFor(int32_t gamePid) const override {
    return targetFor ? targetFor(gamePid) : RegistryTarget{};
  }
  void UseTarget(const RegistryTarget& target) override { usedTargets.push_back(target); }

  // Inspection, by path below the root.
  bool HasKey(std::string_view key) const { return keys_.count(Lower(key)) != 0; }
  // The value at "key\name", or none.
  std::optional<Value> ValueAt(std::string_view path) const {
    const RegistryPath at = SplitRegistryPath(path);
    const auto key = keys_.find(Lower(at.key));
    if (key == keys_.end()) return std::nullopt;
    const auto value = key->second.values.find(Lower(at.name));
    if (value == key->second.values.end()) return std::nullopt;
    return value->second;
  }
  // The names of the key's values, as created.
  std::vector<std::string> ValueNames(std::string_view key) const {
    std::vector<std::string> names;
    const auto found = keys_.find(Lower(key));
    if (found != keys_.end()) {
      for (const auto& [lower, value] : found->second.values) names.push_back(value.name);
    }
    return names;
  }
  // The paths of the key's direct subkeys, as created.
  std::vector<std::string> Subkeys(std::string_view key) const {
    const std::string prefix = Lower(key) + "\\";
    std::vector<std::string> found;
    for (const auto& [lower, entry] : keys_) {
      if (lower.compare(0, prefix.size(), prefix) == 0 &&
          lower.find('\\', prefix.size()) == std::string::npos) {
        found.push_back(entry.path);
      }
    }
    return found;
  }

 private:
  struct Key {
    std::string path;
    std::map<std::string, Value> values;  // by lower-case name
  };

  static RegistryValue Of(const Value& v) {
    return v.isNumber ? RegistryValue{RegistryValue::Kind::Number, v.number, {}}
                      : RegistryValue{RegistryValue::Kind::Text, 0, v.text};
  }
  static std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
  }
  void Enter(std::string call) {
    if (beforeCall) beforeCall();
    calls.push_back(std::move(call));
  }
  Key& Create(std::string_view key) {
    for (size_t at = key.find('\\'); at != std::string_view::npos; at = key.find('\\', at + 1)) {
      keys_.try_emplace(Lower(key.substr(0, at)), Key{std::string(key.substr(0, at)), {}});
    }
    return keys_.try_emplace(Lower(key), Key{std::string(key), {}}).first->second;
  }

  std::map<std::string, Key> keys_;  // by lower-case path
};

/*
 * Addresses registry values by a single path, puts values back and records changes on their way to
 * another registry. The path functions split the path, then call the registry they are given.
 * RecordingRegistry reads the old value before it lets a call through and appends to the caller's
 * list only once that call has succeeded, so the list follows the order of the changes.
 */
#include "link/registry.h"

// Both parts are views into `path`, whose text must outlive the result.
RegistryPath SplitRegistryPath(std::string_view path) {
  const size_t last = path.rfind('\\');
  if (last == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, last), path.substr(last + 1)};
}

RegistryStatus WriteRegistryNumber(GameRegistry& registry, std::string_view path, uint32_t value) {
  const RegistryPath at = SplitRegistryPath(path);
  return registry.SetNumber(at.key, at.name, value);
}

RegistryStatus WriteRegistryText(GameRegistry& registry, std::string_view path,
                                 std::string_view text) {
  const RegistryPath at = SplitRegistryPath(path);
  return registry.SetText(at.key, at.name, text);
}

RegistryStatus DeleteRegistryPath(GameRegistry& registry, std::string_view path) {
  const RegistryPath at = SplitRegistryPath(path);
  const RegistryStatus value = registry.DeleteValue(at.key, at.name);
  if (value.ok()) return value;
  // Only a value that is not there (or could not go) sends us on to the key; a registry that
  // cannot be reached at all would fail the same way again.
  if (value.problem != RegistryProblem::Missing && value.problem != RegistryProblem::Refused) {
    return value;
  }
  // Here the last part of the path is a subkey's name instead of a value's, so the path goes on
  // unsplit.
  return registry.DeleteKey(path);
}

RegistryStatus PutRegistryValue(GameRegistry& registry, std::string_view key, std::string_view name,
                                const RegistryValue& value) {
  switch (value.kind) {
    case RegistryValue::Kind::Number:
      return registry.SetNumber(key, name, value.number);
    case RegistryValue::Kind::Text:
      return registry.SetText(key, name, value.text);
    case RegistryValue::Kind::Absent:
      break;
  }
  const RegistryStatus deleted = registry.DeleteValue(key, name);
  // Gone already is as good as deleted.
  return deleted.problem == RegistryProblem::Missing ? RegistryStatus{} : deleted;
}

RegistryStatus RecordingRegistry::Change(std::string_view key, std::string_view name,
                                         const RegistryValue& after,
                                         const std::function<RegistryStatus()>& call) {
  RegistryChange change{std::string(key), std::string(name), {}, after, true};
  // The query has to come before the call, which overwrites the value. A value that is absent
  // still counts as known.
  change.known = inner_.Query(key, name, change.before).ok();
  const RegistryStatus status = call();
  // Setting 5 over a known 5 adds no entry, while 5 over an absent value does. With the old value
  // unknown, sameness cannot be told, so the change is recorded.
  if (status.ok() && !(change.known && change.before == after)) {
    changes_.push_back(std::move(change));
  }
  return status;
}

RegistryStatus RecordingRegistry::SetNumber(std::string_view key, std::string_view name,
                                            uint32_t value) {
  return Change(key, name, {RegistryValue::Kind::Number, value, {}},
                [&] { return inner_.SetNumber(key, name, value); });
}

RegistryStatus RecordingRegistry::SetText(std::string_view key, std::string_view name,
                                          std::string_view text) {
  return Change(key, name, {RegistryValue::Kind::Text, 0, std::string(text)},
                [&] { return inner_.SetText(key, name, text); });
}

RegistryStatus RecordingRegistry::DeleteValue(std::string_view key, std::string_view name) {
  return Change(key, name, {}, [&] { return inner_.DeleteValue(key, name); });
}

RegistryStatus RecordingRegistry::DeleteKey(std::string_view key) {
  // Listed before the delete, since the values cannot be read afterwards.
  RegistryValues values;
  const bool listed = inner_.ListValues(key, values).ok();
  const RegistryStatus status = inner_.DeleteKey(key);
  if (status.ok()) {
    // With no listing to go by, a single entry without a value name and with `known` false marks
    // that the key went.
    if (!listed) changes_.push_back({std::string(key), {}, {}, {}, false});
    for (auto& [name, value] : values) {
      changes_.push_back({std::string(key), std::move(name), std::move(value), {}, true});
    }
  }
  return status;
}

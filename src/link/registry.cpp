#include "link/registry.h"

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
  return registry.DeleteKey(path);
}

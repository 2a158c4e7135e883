#include "link/os/windows/windows_registry.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/os/windows/windows_text.h"

namespace {

// The 32-bit program's view of HKEY_LOCAL_MACHINE\SOFTWARE.
constexpr REGSAM kView = KEY_WOW64_32KEY;

RegistryStatus StatusOf(LONG code) {
  switch (code) {
    case ERROR_SUCCESS:
      return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {RegistryProblem::Missing, {}};
    default:
      return {RegistryProblem::Refused, "error " + std::to_string(code)};
  }
}

// An open key, closed when it goes.
class Key {
 public:
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

RegistryStatus CreateKey(std::string_view path, Key& key) {
  return StatusOf(RegCreateKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(path).c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | kView, nullptr,
                                  key.out(), nullptr));
}

RegistryStatus SetValue(std::string_view key, std::string_view name, DWORD type, const void* data,
                        size_t size) {
  Key opened;
  if (RegistryStatus created = CreateKey(key, opened); !created.ok()) {
    // A key that cannot be made is a refusal, whatever the registry called it.
    return {RegistryProblem::Refused, created.detail};
  }
  return StatusOf(RegSetValueExW(opened.get(), WideFromUtf8(name).c_str(), 0, type,
                                 static_cast<const BYTE*>(data), static_cast<DWORD>(size)));
}

// A value's data as the registry gave it: a number or a text; other kinds are not ours.
bool ValueOf(DWORD type, const std::vector<BYTE>& data, DWORD size, RegistryValue& value) {
  if (type == REG_DWORD && size >= sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    value = {RegistryValue::Kind::Number, number, {}};
    return true;
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    value = {RegistryValue::Kind::Text, 0, Utf8FromWide(text)};
    return true;
  }
  return false;
}

}  // namespace

RegistryStatus WindowsRegistry::ListValues(std::string_view key, RegistryValues& values) {
  values.clear();
  Key opened;
  const RegistryStatus found = StatusOf(RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(key).c_str(),
                                                      0, KEY_QUERY_VALUE | kView, opened.out()));
  if (found.problem == RegistryProblem::Missing) return {};
  if (!found.ok()) return found;
  std::vector<wchar_t> name(16384);
  std::vector<BYTE> data(1 << 16);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG code = RegEnumValueW(opened.get(), index, name.data(), &nameLength, nullptr, &type,
                                    data.data(), &size);
    if (code == ERROR_NO_MORE_ITEMS) return {};
    if (code == ERROR_MORE_DATA) continue;  // far longer than any value of the game
    if (code != ERROR_SUCCESS) return StatusOf(code);
    RegistryValue value;
    if (ValueOf(type, data, size, value)) {
      values.emplace_back(Utf8FromWide(std::wstring_view(name.data(), nameLength)),
                          std::move(value));
    }
  }
}

RegistryStatus WindowsRegistry::Query(std::string_view key, std::string_view name,
                                      RegistryValue& value) {
  value = {};
  Key opened;
  const RegistryStatus found = StatusOf(RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(key).c_str(),
                                                      0, KEY_QUERY_VALUE | kView, opened.out()));
  if (found.problem == RegistryProblem::Missing) return {};
  if (!found.ok()) return found;
  std::vector<BYTE> data(1 << 16);
  DWORD size = static_cast<DWORD>(data.size());
  DWORD type = 0;
  const LONG code = RegQueryValueExW(opened.get(), WideFromUtf8(name).c_str(), nullptr, &type,
                                     data.data(), &size);
  if (code == ERROR_FILE_NOT_FOUND) return {};
  if (code != ERROR_SUCCESS) return StatusOf(code);
  ValueOf(type, data, size, value);
  return {};
}

RegistryStatus WindowsRegistry::Ready() {
  Key software;
  const LONG code =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ | kView, software.out());
  if (code != ERROR_SUCCESS) return {RegistryProblem::Unavailable, "error " + std::to_string(code)};
  return {};
}

RegistryStatus WindowsRegistry::SetNumber(std::string_view key, std::string_view name,
                                          uint32_t value) {
  const DWORD number = value;
  return SetValue(key, name, REG_DWORD, &number, sizeof number);
}

RegistryStatus WindowsRegistry::SetText(std::string_view key, std::string_view name,
                                        std::string_view text) {
  const std::wstring wide = WideFromUtf8(text);
  return SetValue(key, name, REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

RegistryStatus WindowsRegistry::DeleteValue(std::string_view key, std::string_view name) {
  Key opened;
  if (RegistryStatus found = StatusOf(RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(key).c_str(),
                                                    0, KEY_SET_VALUE | kView, opened.out()));
      !found.ok()) {
    return found;
  }
  return StatusOf(RegDeleteValueW(opened.get(), WideFromUtf8(name).c_str()));
}

RegistryStatus WindowsRegistry::DeleteKey(std::string_view key) {
  const std::wstring path = WideFromUtf8(key);
  {
    // The registry refuses to delete a key with subkeys; such a key stays, as a missing one.
    Key opened;
    if (RegistryStatus found = StatusOf(
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | kView, opened.out()));
        !found.ok()) {
      return found;
    }
    DWORD subkeys = 0;
    if (RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        subkeys > 0) {
      return {RegistryProblem::Missing, {}};
    }
  }
  return StatusOf(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), kView, 0));
}

RegistryStatus WindowsRegistry::WorkingFolder(std::string& folder) {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) {
    return {RegistryProblem::NoWorkingFolder, "error " + std::to_string(GetLastError())};
  }
  std::wstring path(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, path.data());
  if (length == 0 || length >= needed) return {RegistryProblem::NoWorkingFolder, {}};
  path.resize(length);
  // "C:\" keeps its backslash; every other folder is named without one.
  const bool root = path.size() == 3 && path[1] == L':';
  if (!root && path.size() > 1 && path.back() == L'\\') path.pop_back();
  folder = Utf8FromWide(path);
  return {};
}

#include "link/os/windows/windows_registry.h"

#include <windows.h>

#include <cstring>
#include <optional>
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

// Where a key is: a root, a path below it and the registry view to open it in.
struct Place {
  HKEY root;
  std::wstring path;
  REGSAM view;
};

Place MachinePlace(std::string_view key) {
  return {HKEY_LOCAL_MACHINE, WideFromUtf8(key), kView};
}

// Opens an existing key in its place's view with `access`.
RegistryStatus Open(const Place& place, REGSAM access, Key& opened) {
  return StatusOf(
      RegOpenKeyExW(place.root, place.path.c_str(), 0, access | place.view, opened.out()));
}

// The per-user copy UAC's registry virtualisation keeps of HKLM\SOFTWARE\<rest> for a 32-bit
// program without a manifest, HKCU\Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node
// followed by <rest> (named with its WOW6432Node in the 64-bit view). None for a key outside
// SOFTWARE.
std::optional<Place> VirtualStorePlace(std::string_view key) {
  const std::wstring path = WideFromUtf8(key);
  constexpr size_t kSoftware = 8;  // "SOFTWARE"
  if (path.size() < kSoftware || _wcsnicmp(path.c_str(), L"SOFTWARE", kSoftware) != 0 ||
      (path.size() > kSoftware && path[kSoftware] != L'\\')) {
    return std::nullopt;
  }
  return Place{HKEY_CURRENT_USER,
               L"Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node" +
                   path.substr(kSoftware),
               KEY_WOW64_64KEY};
}

// The copy of the key the game reads, when there is one.
std::optional<Place> ExistingVirtualStore(std::string_view key) {
  auto place = VirtualStorePlace(key);
  if (!place) return std::nullopt;
  Key opened;
  if (!Open(*place, KEY_READ, opened).ok()) return std::nullopt;
  return place;
}

// A change made to the machine's key and to the game's VirtualStore copy of it: the game reads
// the copy, so the copy's failure is the change's failure; the machine's refusal (no
// administrator) with the copy changed is a change the game sees.
RegistryStatus Combined(RegistryStatus machine, const RegistryStatus& copy) {
  if (copy.problem == RegistryProblem::Missing) return machine;  // the copy had nothing of it
  if (!copy.ok()) return {copy.problem, "VirtualStore: " + copy.detail};
  if (machine.ok()) {
    machine.copies = RegistryCopies::MachineAndVirtualStore;
    return machine;
  }
  const bool refused = machine.problem == RegistryProblem::Refused;
  return {RegistryProblem::None, refused ? machine.detail : std::string(),
          RegistryCopies::VirtualStoreOnly};
}

// Runs `change` on the machine's key and, where the game has a VirtualStore copy of it, on the
// copy.
template <typename Change>
RegistryStatus OnEveryCopy(std::string_view key, Change change) {
  const RegistryStatus machine = change(MachinePlace(key), true);
  const auto copy = ExistingVirtualStore(key);
  if (!copy) return machine;
  return Combined(machine, change(*copy, false));
}

RegistryStatus SetValue(std::string_view key, std::string_view name, DWORD type, const void* data,
                        size_t size) {
  return OnEveryCopy(key, [&](const Place& place, bool machine) -> RegistryStatus {
    Key opened;
    // The machine's key is made when missing; the copy is there already.
    const LONG code =
        machine ? RegCreateKeyExW(place.root, place.path.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | place.view, nullptr,
                                  opened.out(), nullptr)
                : RegOpenKeyExW(place.root, place.path.c_str(), 0, KEY_SET_VALUE | place.view,
                                opened.out());
    if (RegistryStatus created = StatusOf(code); !created.ok()) {
      // A key that cannot be made is a refusal, whatever the registry called it.
      return {RegistryProblem::Refused, created.detail};
    }
    return StatusOf(RegSetValueExW(opened.get(), WideFromUtf8(name).c_str(), 0, type,
                                   static_cast<const BYTE*>(data), static_cast<DWORD>(size)));
  });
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

// Opens the key the game reads for reading: its VirtualStore copy where there is one, else the
// machine's.
RegistryStatus OpenSeen(std::string_view key, Key& opened) {
  return Open(ExistingVirtualStore(key).value_or(MachinePlace(key)), KEY_QUERY_VALUE, opened);
}

}  // namespace

RegistryStatus WindowsRegistry::ListValues(std::string_view key, RegistryValues& values) {
  values.clear();
  Key opened;
  const RegistryStatus found = OpenSeen(key, opened);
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
  const RegistryStatus found = OpenSeen(key, opened);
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
  return OnEveryCopy(key, [&](const Place& place, bool) -> RegistryStatus {
    Key opened;
    if (RegistryStatus found = Open(place, KEY_SET_VALUE, opened); !found.ok()) return found;
    return StatusOf(RegDeleteValueW(opened.get(), WideFromUtf8(name).c_str()));
  });
}

RegistryStatus WindowsRegistry::DeleteKey(std::string_view key) {
  return OnEveryCopy(key, [&](const Place& place, bool) -> RegistryStatus {
    {
      // The registry refuses to delete a key with subkeys; such a key stays, as a missing one.
      Key opened;
      if (RegistryStatus found = Open(place, KEY_READ, opened); !found.ok()) return found;
      DWORD subkeys = 0;
      if (RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
          subkeys > 0) {
        return {RegistryProblem::Missing, {}};
      }
    }
    return StatusOf(RegDeleteKeyExW(place.root, place.path.c_str(), place.view, 0));
  });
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

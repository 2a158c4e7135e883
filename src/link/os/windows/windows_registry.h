#pragma once

#include "link/registry.h"

// The game's registry on Windows: the Win32 registry calls on HKEY_LOCAL_MACHINE in its 32-bit
// view (KEY_WOW64_32KEY), where the game, a 32-bit program, keeps its settings
// (SOFTWARE\orvane\...). Texts arrive as UTF-8 and are stored as the registry's own texts. Each
// call is quick, but the window thread still hands them to a RegistryWorker as on every
// platform. Changing HKEY_LOCAL_MACHINE needs an administrator; without one a change is Refused.
// Where the user has a VirtualStore copy of a key (UAC's registry virtualisation, which an old
// 32-bit game without a manifest reads in place of the machine's key), a change goes to that
// copy too, no administrator needed, and the status says which copies it reached.
class WindowsRegistry final : public GameRegistry {
 public:
  RegistryStatus Ready() override;
  RegistryStatus SetNumber(std::string_view key, std::string_view name, uint32_t value) override;
  RegistryStatus SetText(std::string_view key, std::string_view name,
                         std::string_view text) override;
  RegistryStatus DeleteValue(std::string_view key, std::string_view name) override;
  RegistryStatus DeleteKey(std::string_view key) override;
  RegistryStatus WorkingFolder(std::string& folder) override;
  RegistryStatus Query(std::string_view key, std::string_view name, RegistryValue& value) override;
  RegistryStatus ListValues(std::string_view key, RegistryValues& values) override;
};

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/registry.h"

// A Windows game under Wine runs in a process whose executable is Wine's loader. That process
// tells which Wine installation (prefix) the game lives in and which Wine build runs it: players
// keep games in many prefixes (Lutris, Bottles, Steam's compatdata/APPID/pfx) started by many
// Wine builds (the distribution's, a Proton's files/bin), and the registry must be changed in
// the game's own prefix by the game's own Wine, so that `reg` talks to the game's wineserver.

// What the game's process shows of itself.
struct WineProcessFacts {
  std::string exe;                         // where /proc/PID/exe points; empty when unreadable
  std::optional<std::string> environment;  // /proc/PID/environ as read; none when unreadable
  std::string ownerHome;                   // home folder of the process's owner; may be empty
};

// The value of `name` in an environment block as /proc/PID/environ holds it ("NAME=VALUE"
// entries, each ended by a NUL; the last may lack it). None when the name is not set.
std::optional<std::string> EnvironmentValue(std::string_view block, std::string_view name);

// Whether the executable is one of Wine's loaders (wine, wine64, wine-preloader,
// wine64-preloader, whatever folder they sit in).
bool IsWineLoader(std::string_view exe);

// The Wine program beside the loader, the one that starts programs in the loader's Wine build:
// `wine64` then `wine` beside a 64-bit loader, `wine` then `wine64` beside any other. Empty
// when neither is a program (`isProgram` says which paths are), so PATH's `wine` serves.
std::string WineBesideLoader(std::string_view loader,
                             const std::function<bool(const std::string&)>& isProgram);

// Where the registry calls go for the attached game: its prefix (WINEPREFIX from its
// environment, or ~/.wine of its owner) and its Wine. A process that is not Wine's gives
// `fallback` as it is; one whose environment cannot be read gives `fallback` marked
// GameUnreadable.
RegistryTarget GameRegistryTarget(const WineProcessFacts& facts, const RegistryTarget& fallback,
                                  const std::function<bool(const std::string&)>& isProgram);

// Reads the facts from /proc; a part that cannot be read stays empty.
WineProcessFacts ReadWineProcessFacts(int32_t pid);

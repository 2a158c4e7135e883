#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/registry.h"

// A Windows game under Wine runs in a process whose executable is Wine's loader. That process
// tells which Wine installation (prefix) the game lives in and which Wine build runs it: players
// keep games in many prefixes (Lutris, Bottles, Steam's compatdata/APPID/pfx) started by many
// Wine builds (the distribution's, a Proton's files/bin), and the registry must be changed in
// the game's own prefix by the game's own Wine, so that `reg` talks to the game's wineserver.

// A process's namespaces by their inode numbers (/proc/PID/ns/*); 0 where unreadable.
struct NamespaceIds {
  uint64_t user = 0;
  uint64_t mount = 0;
  uint64_t pid = 0;
};

// Which of the game's namespaces a call must join to work where the game's wineserver is. A
// game whose mount or user namespace is not this program's runs in a sandbox: its /tmp (where
// the wineserver's socket lies), its folders and its Wine may be other than ours. Its PID
// namespace is joined too when it differs, or Wine inside cannot find /proc/self. A namespace
// that cannot be read counts as ours.
struct NamespacePlan {
  bool user = false;
  bool mount = false;
  bool pid = false;
  bool sandbox() const { return user || mount; }
  bool operator==(const NamespacePlan&) const = default;
};
NamespacePlan CompareNamespaces(const NamespaceIds& game, const NamespaceIds& own);

// Why this program (effective uid `viewer`) cannot enter the game's sandbox; empty when it can.
// Entering a user namespace takes its owner (or root); a sandbox that kept our user namespace
// but has its own mount namespace was made with privileges (a setuid bubblewrap), and only root
// may enter it. `userOwner`: the owner of the game's user namespace, none when unknown.
std::string JoinRefusal(const NamespacePlan& plan, std::optional<uint32_t> userOwner,
                        uint32_t viewer);

// What the game's process shows of itself.
struct WineProcessFacts {
  std::string exe;                         // where /proc/PID/exe points; empty when unreadable
  std::optional<std::string> environment;  // /proc/PID/environ as read; none when unreadable
  std::string ownerHome;                   // home folder of the process's owner; may be empty
  int32_t pid = 0;                         // the process (in this program's PID namespace)
  NamespaceIds namespaces;                 // the game's
  NamespaceIds ownNamespaces;              // this program's
  std::optional<uint32_t> userOwner;       // owner of the game's user namespace
  uint32_t viewer = 0;                     // this program's effective uid
};

// A running program whose file was replaced (Wine upgraded while the game runs) shows as
// "PATH (deleted)" in /proc/PID/exe: the path without that mark, and whether it was there.
std::string_view WithoutDeletedMark(std::string_view exe, bool* deleted = nullptr);

// Where the game's wineserver keeps its socket ("socket" in the folder), as the game sees
// folders: `dev` and `inode` are those of the prefix folder. Upstream Wine and Proton use
// /tmp/.wine-UID/server-DEV-INODE (UID as the game sees its own uid); Debian's Wine uses
// TMPDIR/NAME/server-DEV-INODE, NAME being what the prefix's file "wineserver" holds (none:
// no such file). Both are given where both may apply, Debian's first.
std::vector<std::string> WineServerFolders(uint64_t dev, uint64_t inode, uint32_t uidInside,
                                           std::string_view tmpdir,
                                           const std::optional<std::string>& debianName);

// A uid as a process in a user namespace sees it, from that namespace's uid_map ("INSIDE
// OUTSIDE COUNT" lines); none when the uid is not mapped there.
std::optional<uint32_t> UidInside(std::string_view uidMap, uint32_t outside);

// The environment a registry call runs with: the game's own (WINEPREFIX, WINELOADER,
// WINEESYNC/WINEFSYNC, LD_LIBRARY_PATH and the rest, so that `reg` and the game's server agree)
// with Wine's diagnostics off and the prefix named outright. `block` as /proc/PID/environ holds
// it.
std::vector<std::string> RegistryCallEnvironment(std::string_view block, std::string_view prefix);

// Whether no user but root can change the program at `path` or any folder above it: each entry
// `stat` reports (lstat, no link followed) must belong to root, be writable by no group or other
// user and be no symbolic link (a link's target would be another path to check). `stat` gives
// none for an entry that is not there.
struct PathEntry {
  uint32_t uid = 0;
  uint32_t mode = 0;  // st_mode
};
bool OnlyRootCanChange(std::string_view path,
                       const std::function<std::optional<PathEntry>(const std::string&)>& stat);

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
// For a game in a sandbox the prefix and the Wine are the game's own paths; `isProgram` is asked
// about them as this program reaches them (through /proc/PID/root). A game that runs in a
// sandbox this program cannot enter gives its target `blocked`. A loader that was replaced
// while the game runs, a prefix from the owner's home, and PATH's wine make a guess, marked so.
RegistryTarget GameRegistryTarget(const WineProcessFacts& facts, const RegistryTarget& fallback,
                                  const std::function<bool(const std::string&)>& isProgram);

// The folder through which this program reaches the game's files: "/proc/PID/root" for a game
// in a sandbox, "" for one beside it.
std::string ViewRoot(const RegistryTarget& target);

// Reads the facts from /proc; a part that cannot be read stays empty.
WineProcessFacts ReadWineProcessFacts(int32_t pid);

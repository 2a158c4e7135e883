#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The game keeps a few settings in the registry under HKEY_LOCAL_MACHINE: its installation
// folder, which cut-scene movies and mini-games are unlocked, and its save bookkeeping. On Linux
// that registry is Wine's; tests hand down a fake.

// What became of one registry call. `Missing` is the everyday answer of a delete that found
// nothing to delete; the others say why the registry could not be changed at all.
enum class RegistryProblem {
  None,
  Missing,          // no such value or key (or a key that still has subkeys and stays)
  Unavailable,      // this build has no registry to reach
  NoWine,           // the `wine` program is not on PATH
  NoPrefix,         // the Wine prefix (WINEPREFIX, or ~/.wine) does not exist
  NoWorkingFolder,  // the current working folder could not be read or translated
  Refused,          // the registry refused the change
  TimedOut,         // the registry program did not finish in time and was stopped
  Cancelled,        // the program is closing
  WineFailed,       // Wine itself could not run (detail: what it said)
  NoServer,         // the game's wineserver cannot be reached: a call would start a second one
  CannotJoin,       // the game runs in a sandbox this program cannot enter (detail: why)
  UnsafeWine,       // run as root, and the game's Wine lies where another user can write
};

// Which copies of a key a change reached. On Windows, UAC gives an old 32-bit game without a
// manifest a per-user copy of HKEY_LOCAL_MACHINE\SOFTWARE below HKEY_CURRENT_USER, in
// Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node, which the game reads in place of
// the machine's key wherever that copy exists; a change goes there as well. Elsewhere: the
// machine's.
enum class RegistryCopies {
  Machine,
  MachineAndVirtualStore,
  VirtualStoreOnly,  // the machine's key refused the change (no administrator); `detail` says why
};

struct RegistryStatus {
  RegistryProblem problem = RegistryProblem::None;
  std::string detail;  // a path or an exit code that tells the user more; may be empty
  RegistryCopies copies = RegistryCopies::Machine;

  bool ok() const { return problem == RegistryProblem::None; }
  bool operator==(const RegistryStatus&) const = default;
};

// Where registry calls go under Wine: a prefix (the Windows installation whose registry is
// changed) and the Wine program that works in it. The game's own prefix and Wine build are read
// from its process while it is attached; otherwise, and when they cannot be read, the rule for
// a prefix the player set up by hand applies (WINEPREFIX, or ~/.wine).
struct RegistryTarget {
  enum class Origin {
    Default,         // no Wine-hosted game attached: WINEPREFIX, or ~/.wine
    Game,            // the attached game's own prefix and Wine
    GameUnreadable,  // a game is attached but its environment could not be read: the default
  };
  // Where the game runs: beside this program, or in a sandbox (its own mount or user
  // namespace, as Flatpak's Bottles and Steam's container run games).
  enum class Place { Host, Sandbox };
  Origin origin = Origin::Default;
  std::string prefix;  // the prefix folder as the game sees it; empty where not Wine's
  std::string wine;    // the Wine program to run (as the game sees it); empty: `wine` from PATH
  Place place = Place::Host;
  int32_t gamePid = 0;         // the game's process, whose wineserver calls must reach; 0: none
  bool prefixGuessed = false;  // the prefix is a guess (no WINEPREFIX in the game's environment)
  bool wineGuessed = false;    // the Wine build is a guess (not the one that runs the game)
  // The prefix's system.reg as this program reaches it (through /proc/PID/root for a sandbox);
  // empty when unknown.
  std::string savedRegistry;
  // Why no call may go to this target at all (None: they may).
  RegistryStatus blocked;

  bool operator==(const RegistryTarget&) const = default;
};

// A value as the registry holds it, or its absence.
struct RegistryValue {
  enum class Kind : uint8_t { Absent, Number, Text };
  Kind kind = Kind::Absent;
  uint32_t number = 0;
  std::string text;
  bool operator==(const RegistryValue&) const = default;
};
using RegistryValues = std::vector<std::pair<std::string, RegistryValue>>;  // by value name

// One value an action changed: what the registry held before and what the action left there.
// `known` is false when the value before could not be read (nothing can be put back then).
struct RegistryChange {
  std::string key;  // below HKEY_LOCAL_MACHINE
  std::string name;
  RegistryValue before;
  RegistryValue after;
  bool known = true;
  bool operator==(const RegistryChange&) const = default;
};

// The registry as the platform offers it. Keys are paths below HKEY_LOCAL_MACHINE such as
// "SOFTWARE\orvane\vtr3"; key and value names are matched without regard to letter case, as the
// registry does. Texts are byte strings in the platform's own encoding, stored as given.
// Every call may take a while (Wine starts a program for each), so the window thread hands the
// calls to a RegistryWorker; a registry object is only ever used by one thread at a time, except
// Cancel().
class GameRegistry {
 public:
  virtual ~GameRegistry() = default;

  // Whether the registry can be reached at all; nothing is changed.
  virtual RegistryStatus Ready() = 0;
  // Create the key (and the keys above it) when missing, then set the value.
  virtual RegistryStatus SetNumber(std::string_view key, std::string_view name, uint32_t value) = 0;
  virtual RegistryStatus SetText(std::string_view key, std::string_view name,
                                 std::string_view text) = 0;
  virtual RegistryStatus DeleteValue(std::string_view key, std::string_view name) = 0;
  // Deletes a key with its values; a key that has subkeys stays (Missing), as the registry
  // refuses to delete one.
  virtual RegistryStatus DeleteKey(std::string_view key) = 0;
  // The program's current working folder in the form the game sees folders in (a Windows path;
  // under Wine, as `winepath -w` gives it), without a trailing backslash unless it is a root.
  virtual RegistryStatus WorkingFolder(std::string& folder) = 0;
  // Reads one value: Absent, and no problem, when the key or the value is not there.
  virtual RegistryStatus Query(std::string_view /*key*/, std::string_view /*name*/,
                               RegistryValue& /*value*/) {
    return {RegistryProblem::Unavailable, {}};
  }
  // The values of one key (none when it is not there); its subkeys are not listed.
  virtual RegistryStatus ListValues(std::string_view /*key*/, RegistryValues& /*values*/) {
    return {RegistryProblem::Unavailable, {}};
  }
  // Called from another thread when the program closes: a call under way ends soon.
  virtual void Cancel() {}
  // Where calls would go while the process `gamePid` is attached (0: no game). Only reads; safe
  // from any thread.
  virtual RegistryTarget TargetFor(int32_t gamePid) const {
    (void)gamePid;
    return {};
  }
  // Where the following calls go; called on the thread that makes the calls.
  virtual void UseTarget(const RegistryTarget& target) { (void)target; }
};

// For builds without a registry: every call fails with Unavailable and changes nothing.
class NoRegistry final : public GameRegistry {
 public:
  RegistryStatus Ready() override { return {RegistryProblem::Unavailable, {}}; }
  RegistryStatus SetNumber(std::string_view, std::string_view, uint32_t) override {
    return Ready();
  }
  RegistryStatus SetText(std::string_view, std::string_view, std::string_view) override {
    return Ready();
  }
  RegistryStatus DeleteValue(std::string_view, std::string_view) override { return Ready(); }
  RegistryStatus DeleteKey(std::string_view) override { return Ready(); }
  RegistryStatus WorkingFolder(std::string&) override { return Ready(); }
};

// A value named by one path: the key is everything before the last backslash, the value name
// what follows it ("SOFTWARE\orvane\vtr3\CDriver" is value "CDriver" of key
// "SOFTWARE\orvane\vtr3"). A path without a backslash names a value of the root.
struct RegistryPath {
  std::string_view key;
  std::string_view name;
};
RegistryPath SplitRegistryPath(std::string_view path);

// Writes the value the path names, creating its key when missing.
RegistryStatus WriteRegistryNumber(GameRegistry& registry, std::string_view path, uint32_t value);
RegistryStatus WriteRegistryText(GameRegistry& registry, std::string_view path,
                                 std::string_view text);
// Deletes what the path names: the value of that name in the key above, and when no such value
// could be deleted, the key named by the whole path.
RegistryStatus DeleteRegistryPath(GameRegistry& registry, std::string_view path);

// Puts a value back as it was: sets it, or deletes it when it was absent.
RegistryStatus PutRegistryValue(GameRegistry& registry, std::string_view key, std::string_view name,
                                const RegistryValue& value);

// Passes every call on to another registry and keeps, for each change that went through, the
// value before it (read just before) and after it, so that the action can be put back. A key
// deleted whole is kept as each of its values going. Lives on the thread that makes the calls.
class RecordingRegistry final : public GameRegistry {
 public:
  RecordingRegistry(GameRegistry& inner, std::vector<RegistryChange>& changes)
      : inner_(inner), changes_(changes) {}

  RegistryStatus Ready() override { return inner_.Ready(); }
  RegistryStatus SetNumber(std::string_view key, std::string_view name, uint32_t value) override;
  RegistryStatus SetText(std::string_view key, std::string_view name,
                         std::string_view text) override;
  RegistryStatus DeleteValue(std::string_view key, std::string_view name) override;
  RegistryStatus DeleteKey(std::string_view key) override;
  RegistryStatus WorkingFolder(std::string& folder) override { return inner_.WorkingFolder(folder); }
  RegistryStatus Query(std::string_view key, std::string_view name, RegistryValue& value) override {
    return inner_.Query(key, name, value);
  }
  RegistryStatus ListValues(std::string_view key, RegistryValues& values) override {
    return inner_.ListValues(key, values);
  }
  void Cancel() override { inner_.Cancel(); }
  RegistryTarget TargetFor(int32_t gamePid) const override { return inner_.TargetFor(gamePid); }
  void UseTarget(const RegistryTarget& target) override { inner_.UseTarget(target); }

 private:
  RegistryStatus Change(std::string_view key, std::string_view name, const RegistryValue& after,
                        const std::function<RegistryStatus()>& call);

  GameRegistry& inner_;
  std::vector<RegistryChange>& changes_;
};

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/registry.h"

// The game's registry under Wine: Wine's own `reg` program, always with an argument vector and
// never through a shell, so a folder or a text is data whatever quotes, blanks or semicolons it
// holds. Each call starts one `wine` process (about 0.2 s while Wine's server runs, seconds when
// it has to start), which is why the window thread hands the calls to a RegistryWorker.
//
// Where the calls go: while a Wine-hosted game is attached, the game's own prefix with the Wine
// build that runs it, in the game's own environment (UseTarget, from TargetFor); otherwise the
// prefix that WINEPREFIX names (~/.wine when unset) with the `wine` given at construction.
//
// A call for a running game must reach the game's wineserver: a `reg` that cannot would start a
// second server on the same prefix, whose value the game never sees and its own server later
// overwrites. So each such call first connects to the game's server socket, from where the call
// will run, and is refused when that fails. A game in a sandbox (its own mount or user namespace)
// is reached from inside: the call's process joins the game's user, mount and PID namespaces
// before it starts the game's Wine. Run as root, a call for a game runs as the game's owner, and
// never starts a program that another user could have changed.
//
// The game is a 32-bit program. In a 64-bit prefix its HKLM\SOFTWARE is HKLM\SOFTWARE\Wow6432Node
// of the 64-bit view, so every call works in the 32-bit view (`/reg:32`); in a 32-bit prefix
// that view is the only one.
// The argument vectors after `wine` for each call, all in the 32-bit view. `key` is below
// HKEY_LOCAL_MACHINE; an empty value name is the key's unnamed value.
namespace wine_reg_arguments {
std::vector<std::string> SetNumber(std::string_view key, std::string_view name, uint32_t value);
std::vector<std::string> SetText(std::string_view key, std::string_view name,
                                 std::string_view text);
std::vector<std::string> DeleteValue(std::string_view key, std::string_view name);
std::vector<std::string> DeleteKey(std::string_view key);
std::vector<std::string> QueryKey(std::string_view key);
// The values of `key` itself in the output of `reg query` on it (lines "    NAME    TYPE    DATA"
// below the key's own line): numbers (REG_DWORD) and texts (REG_SZ, REG_EXPAND_SZ); the unnamed
// value is listed under an empty name.
RegistryValues ParseQueryValues(std::string_view output, std::string_view key);
}  // namespace wine_reg_arguments

class WineRegistry final : public GameRegistry {
 public:
  // `wine`: the program to run, looked up on PATH. `limit`: how long one call may take before it
  // is stopped (a prefix that Wine has to update first can take half a minute).
  explicit WineRegistry(std::string wine = "wine",
                        std::chrono::milliseconds limit = std::chrono::seconds(120));

  RegistryStatus Ready() override;
  RegistryStatus SetNumber(std::string_view key, std::string_view name, uint32_t value) override;
  RegistryStatus SetText(std::string_view key, std::string_view name,
                         std::string_view text) override;
  RegistryStatus DeleteValue(std::string_view key, std::string_view name) override;
  RegistryStatus DeleteKey(std::string_view key) override;
  RegistryStatus WorkingFolder(std::string& folder) override;
  RegistryStatus Query(std::string_view key, std::string_view name, RegistryValue& value) override;
  RegistryStatus ListValues(std::string_view key, RegistryValues& values) override;
  void Cancel() override { cancelled_ = true; }
  RegistryTarget TargetFor(int32_t gamePid) const override;
  void UseTarget(const RegistryTarget& target) override;

  // The prefix of today's rule: WINEPREFIX, or ~/.wine of this program's user.
  static std::string PrefixPath();

 private:
  struct Outcome {
    RegistryStatus status;  // None when the program ran and exited with code 0
    std::string output;     // its standard output
  };
  // Runs `wine` with the arguments; a non-zero exit code gives `failure` (`reg`'s own "no such
  // value" or "refused") when Wine itself works, WineFailed with what Wine said when it does not.
  Outcome Run(const std::vector<std::string>& arguments, RegistryProblem failure);
  struct Exit {
    RegistryStatus status;  // set when the program could not be run or finish
    int code = -1;          // its exit code; -1 when it did not exit normally
    std::string output;     // standard output
    std::string errors;     // standard error
  };
  Exit Start(const std::vector<std::string>& arguments);
  // Whether the game's wineserver answers on its socket where the calls run.
  bool ServerReachable() const;

  bool ForGame() const { return target_.origin == RegistryTarget::Origin::Game; }

  // The prefix calls go to: the target's, or PrefixPath() when the target names none.
  std::string Prefix() const;
  // The Wine program calls run: the target's, or the one given at construction.
  const std::string& Wine() const;

  std::string wine_;
  RegistryTarget target_;
  // Read from the game's process when the target is set: its environment (none: unreadable)
  // and its owner.
  std::optional<std::string> gameEnvironment_;
  uint32_t ownerUid_ = 0;
  uint32_t ownerGid_ = 0;
  // Wine was seen to work since the target was set: a failing `reg` then speaks for itself.
  bool wineWorks_ = false;
  std::chrono::milliseconds limit_;
  std::atomic<bool> cancelled_{false};
};

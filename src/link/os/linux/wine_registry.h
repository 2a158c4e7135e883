#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "link/registry.h"

// The game's registry under Wine: Wine's own `reg` program run in the prefix that WINEPREFIX
// names (~/.wine when unset), always with an argument vector and never through a shell, so a
// folder or a text is data whatever quotes, blanks or semicolons it holds. Each call starts one
// `wine` process (about 0.2 s while Wine's server runs, seconds when it has to start), which is
// why the window thread hands the calls to a RegistryWorker.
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
  void Cancel() override { cancelled_ = true; }

  // The prefix a call would use.
  static std::string PrefixPath();

 private:
  struct Outcome {
    RegistryStatus status;  // None when the program ran and exited with code 0
    std::string output;     // its standard output
  };
  // Runs `wine` with the arguments; a non-zero exit code gives `failure` with the code as detail.
  Outcome Run(const std::vector<std::string>& arguments, RegistryProblem failure);

  std::string wine_;
  std::chrono::milliseconds limit_;
  std::atomic<bool> cancelled_{false};
};

// A private Wine prefix for one test: a fresh folder that Wine treats as its own Windows
// installation, so a test's registry changes touch nobody else's. Making a prefix from nothing
// takes Wine half a minute or more, so the first test makes a template once per build tree and
// every prefix is a copy of it (files hard-linked, the registry files copied, as Wine rewrites
// those).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class WinePrefix {
 public:
  // Why Wine cannot run here (not installed, or it cannot make a prefix), or none when it can.
  // Makes the template on first use; the answer is kept for the rest of the test process.
  static std::optional<std::string> Unavailable();

  // A new private prefix. Throws std::runtime_error when Wine is unavailable.
  WinePrefix();
  ~WinePrefix();  // stops the prefix's Wine server and removes the folder
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  const std::string& path() const { return path_; }
  // The environment entries that point Wine at this prefix, quietly and without a display.
  std::vector<std::string> Environment() const;

  struct Result {
    int exitCode = -1;   // -1 when it did not finish in time or did not exit normally
    std::string output;  // standard output
  };
  // Runs `wine` with the arguments (an argument vector, no shell) in this prefix.
  Result Wine(const std::vector<std::string>& arguments,
              std::chrono::seconds limit = std::chrono::seconds(120)) const;
  // The value's data as `wine reg query KEY /v NAME [VIEW]` shows it ("" and false when
  // missing); `view` is "/reg:32", "/reg:64" or empty for `reg`'s own view.
  bool QueryValue(const std::string& key, const std::string& name, std::string* type,
                  std::string* data, const std::string& view = "") const;

 private:
  std::string root_;  // the temporary folder holding the prefix
  std::string path_;
};

}  // namespace test_support

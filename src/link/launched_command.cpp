/*
 * Collects the launch command from argv, skipping null entries; only a first "--" is dropped, so
 * "-- a -- b" gives a, --, b.
 */
#include "link/launched_command.h"

#include <string_view>

std::vector<std::string> LaunchCommandFrom(int argc, const char* const* argv) {
  std::vector<std::string> command;
  int first = 1;
  if (argc > first && argv[first] != nullptr && std::string_view(argv[first]) == "--") ++first;
  for (int i = first; i < argc; ++i) {
    if (argv[i] != nullptr) command.emplace_back(argv[i]);
  }
  return command;
}

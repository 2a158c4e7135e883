// Command line of the simulated game.
#pragma once

#include <optional>
#include <string>

namespace sim {

enum class WindowChoice {
  kOne,         // the game's window
  kHidden,      // the game's window, created but never mapped
  kTwo,         // two windows that both look like the game's
  kWrongClass,  // the game's title on a window of another class
  kNone,        // no window at all
};

struct Options {
  std::string version = "V1.04";
  WindowChoice window = WindowChoice::kOne;
  bool running = false;        // behave like a running game from the start
  double battle_period = 5.0;  // seconds between automatic battle starts and ends; 0 = never
  bool stdin_quit = false;     // end of standard input ends the game
};

// Parses argv. Returns nothing and explains why in *error on a bad command line; *error stays
// empty and nothing is returned when only help was asked for.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);

extern const char* const kUsage;

}  // namespace sim

/*
 * Turns the command line into an Options value and holds the usage text. Arguments are read from
 * left to right, and the first bad one stops the parse. An empty result has two meanings, which
 * the caller tells apart by the error text: empty means help was asked for, anything else is a
 * failure to report.
 */
#include "options.h"

#include <charconv>
#include <string_view>

namespace sim {

const char* const kUsage =
    "usage: vantaru_sim [options]\n"
    "  --version TEXT        version text in game memory (default V1.04)\n"
    "  --hidden              create the game window but never map it\n"
    "  --two-windows         two windows that both look like the game's\n"
    "  --wrong-class         the game's title on a window of class OtherClass\n"
    "  --no-window           no window at all\n"
    "  --running             behave like a running game from the start\n"
    "  --battle-period SEC   seconds between battle starts and ends while running (0 = never)\n"
    "  --stdin-quit          end when standard input ends\n"
    "commands on standard input, one per line, each answered by one line:\n"
    "  ping | run on|off | mode N | level100 SLOT | hide | show | focus | window | quit\n"
    "  loadsave              inventory and monster register back in the game's heap block\n"
    "  map N                 the party goes to map N: new map objects and a new place\n"
    "  battlememory moves|stays  a battle's end moves the battle data to another block and\n"
    "                        fills the old one with other data, or leaves them (default)\n";

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options options;
  // Text left over from an earlier use would make a help request look like a failure.
  error->clear();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that needs a value but stands last matches no branch and ends up as "unknown or
    // incomplete". The value itself is not inspected here: "--version --hidden" takes "--hidden"
    // as the version text.
    const bool has_value = i + 1 < argc;
    if (arg == "--version" && has_value) {
      options.version = argv[++i];
    } else if (arg == "--battle-period" && has_value) {
      const std::string_view value = argv[++i];
      double seconds = -1;
      auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // The number must fill the whole argument: "5s" parses as 5 but stops before the "s", so it
      // is refused, as are an empty value and "-1".
      if (failure != std::errc() || end != value.data() + value.size() || seconds < 0) {
        *error = "--battle-period wants a number of seconds, 0 or more";
        return std::nullopt;
      }
      options.battle_period = seconds;
    } else if (arg == "--hidden") {
      // The window options share one field, so the last one given wins: "--hidden --no-window"
      // opens none.
      options.window = WindowChoice::kHidden;
    } else if (arg == "--two-windows") {
      options.window = WindowChoice::kTwo;
    } else if (arg == "--wrong-class") {
      options.window = WindowChoice::kWrongClass;
    } else if (arg == "--no-window") {
      options.window = WindowChoice::kNone;
    } else if (arg == "--running") {
      options.running = true;
    } else if (arg == "--stdin-quit") {
      options.stdin_quit = true;
    } else if (arg == "--help" || arg == "-h") {
      // The error is still empty here, which marks this as help; options read so far are dropped.
      return std::nullopt;
    } else {
      *error = "unknown or incomplete option: " + std::string(arg);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace sim

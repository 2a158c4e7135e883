/*
 * Turns one line of text into one action on the simulated game and one answer string. The line is
 * cut into words, and the verb is matched together with its argument count before numbers are
 * parsed and the call is passed on. Nothing is kept here between calls; lasting changes are made
 * through the game, the windows, or the inventory and map functions.
 */
#include "control_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "game_window.h"
#include "inventory_state.h"
#include "map_state.h"
#include "running_game.h"

namespace sim {
namespace {

// The words are views into the line, not copies, so they must not outlive its text. Counting "\r"
// as a blank lets a line ending in "\r\n" parse like any other.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t begin = line.find_first_not_of(" \t\r", pos);
    if (begin == std::string_view::npos) break;
    // After the last word the search gives npos; the minimum turns that into the line's length,
    // which ends the loop.
    const std::size_t end = std::min(line.find_first_of(" \t\r", begin), line.size());
    words.push_back(line.substr(begin, end - begin));
    pos = end;
  }
  return words;
}

// The whole word must be a decimal number: "12x", "+5" and values beyond 32 bits give nullopt,
// while "-3" passes.
std::optional<std::int32_t> Integer(std::string_view word) {
  std::int32_t value = 0;
  auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (failure != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// With no windows the answer is an empty string.
std::string WindowIds(const GameWindows& windows) {
  std::string answer;
  for (unsigned long id : windows.ids()) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%s0x%lx", answer.empty() ? "" : " ", id);
    answer += hex;
  }
  return answer;
}

}  // namespace

CommandResult RunCommand(std::string_view line, RunningGame& game, GameWindows* windows,
                         double now) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return {"error empty command"};
  const std::string_view verb = words[0];
  // Must follow the empty check, since the unsigned size would wrap below zero; "map 7" gives 1.
  const std::size_t arguments = words.size() - 1;

  if (verb == "ping" && arguments == 0) return {"pong"};
  if (verb == "quit" && arguments == 0) return {"bye", true};
  if (verb == "run" && arguments == 1 && (words[1] == "on" || words[1] == "off")) {
    game.SetRunning(words[1] == "on", now);
    return {"ok"};
  }
  if (verb == "mode" && arguments == 1) {
    const auto mode = Integer(words[1]);
    if (!mode) return {"error mode wants an integer"};
    game.SetMode(*mode);
    return {"ok"};
  }
  if (verb == "level100" && arguments == 1) {
    const auto slot = Integer(words[1]);
    if (!slot || !RunningGame::ReachLevel100(*slot)) return {"error level100 wants a slot 0..4"};
    return {"ok"};
  }
  // Loading the save puts the inventory and the register back into the game's heap block.
  if (verb == "loadsave" && arguments == 0) {
    LoadSavedInventory();
    return {"ok"};
  }
  // "moves": from now on each battle's end moves the battle data and reuses the block they
  // leave, as a game's heap does; "stays" keeps them where they are.
  if (verb == "battlememory" && arguments == 1 && (words[1] == "moves" || words[1] == "stays")) {
    if (!game.SetBattleMemoryMoves(words[1] == "moves")) {
      return {"error no memory for a second battle data block"};
    }
    return {"ok"};
  }
  if (verb == "map" && arguments == 1) {
    const auto map = Integer(words[1]);
    if (!map || !ChangeMap(*map)) return {"error map wants a map number 0 or more"};
    return {"ok"};
  }
  const bool window_verb = verb == "hide" || verb == "show" || verb == "focus" || verb == "window";
  if (window_verb && arguments == 0) {
    if (windows == nullptr) return {"error no window"};
    if (verb == "window") return {WindowIds(*windows)};
    if (verb == "focus") return {windows->TakeFocus() ? "ok" : "error focus refused"};
    // Only "hide" and "show" get this far, so anything but "show" means hide.
    windows->SetMapped(verb == "show");
    return {"ok"};
  }
  // Known verbs with a wrong argument count or an unlisted option, such as "run maybe", also end
  // here.
  return {"error unknown command: " + std::string(line)};
}

}  // namespace sim

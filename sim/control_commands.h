// The line commands a test or a demo script sends on standard input. Each command gets exactly
// one line of answer, so the sender can wait for it and knows the change is done.
#pragma once

#include <string>
#include <string_view>

namespace sim {

class GameWindows;
class RunningGame;

struct CommandResult {
  std::string answer;  // one line, without the newline
  bool quit = false;   // the game should end after answering
};

// windows may be null (no window or no display). now: monotonic seconds.
CommandResult RunCommand(std::string_view line, RunningGame& game, GameWindows* windows,
                         double now);

}  // namespace sim

#pragma once

// The simulated game as a separate process without a window, attached as the watcher attaches:
// what the benchmarks of the pages measure against, through the platform's memory access.
#include <memory>
#include <string>
#include <vector>

#include "link/game_watcher.h"
#include "link/os/platform.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/editor_context.h"
#include "shell/message_presenter.h"
#include "sim_process.h"

namespace bench_support {

// No sound and no message box while a benchmark runs.
class Silent final : public PromptSounds, public MessagePresenter {
 public:
  void PlayOn() override {}
  void PlayOff() override {}
  void Show(const QString&, const QString&) override {}
};

struct AttachedGame {
  // `commands` go to the simulated game before the address table is read ("mode 6" starts a
  // battle).
  explicit AttachedGame(const std::vector<std::string>& commands = {})
      : sim({"--no-window"}, ""), backend(CreatePlatformMemory()), memory(*backend) {
    for (const std::string& line : commands) sim.Command(line);
    game.gamePid = sim.pid();
    ResolveGameAddressTable(game.table, memory, game.gamePid);
  }
  test_support::SimProcess sim;
  std::unique_ptr<MemoryBackend> backend;
  ProcessMemory memory;
  GameLink game;
  Silent quiet;
  CatalogModels catalogs;
  EditorContext context() { return {memory, game, quiet, quiet}; }
};

}  // namespace bench_support

#include <QApplication>

#include "link/game_watcher.h"
#include "link/hotkeys.h"
#include "link/os/platform.h"
#include "link/process_memory.h"
#include "shell/main_window.h"

namespace {

// Until the keyboard backend is there, no key is ever down.
class NoKeys final : public KeyStateSource {
 public:
  void Sample(States& states) override { states.fill(0); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto memoryBackend = CreatePlatformMemory();
  const auto windowList = CreatePlatformWindowList();
  ProcessMemory memory(*memoryBackend);
  GameLink game;
  NoKeys keys;
  HotkeyTable hotkeys(keys);
  MainWindow window(game, memory, *windowList, hotkeys);
  window.show();
  return app.exec();
}

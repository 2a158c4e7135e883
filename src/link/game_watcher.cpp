/*
 * Finds the game's window, checks the version text in its process and, on a match, stores the
 * process id and refreshes the address table; any other outcome sets the id to 0.
 */
#include "link/game_watcher.h"

#include "link/process_memory.h"
#include "link/window_list.h"

WatchState WatchGame(GameLink& link, WindowListBackend& windows, const ProcessMemory& memory) {
  const int64_t window = FindGameWindow(windows, "", kGameWindowClass, kGameWindowClass);
  // Both 0 and -1 count as no window and are not looked up.
  const int32_t pid = window == 0 || window == -1 ? 0 : windows.WindowProcessId(window);
  if (pid == 0) {
    link.gamePid = 0;
    return WatchState::Waiting;
  }
  // Unreadable version memory reads as empty text, which is not the supported version.
  if (memory.ReadRegionText(pid, kVersionTextAddress) != kSupportedVersion) {
    link.gamePid = 0;
    return memory.backend().AccessRefused(pid) ? WatchState::AccessRefused
                                               : WatchState::UnsupportedVersion;
  }
  link.gamePid = pid;
  ResolveGameAddressTable(link.table, memory, pid);
  return WatchState::Attached;
}

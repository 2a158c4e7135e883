#pragma once

#include <cstdint>
#include <string>

#include "link/game_address_table.h"

class ProcessMemory;
class WindowListBackend;

// The game's main window carries this text as its class and in its title.
inline constexpr char kGameWindowClass[] = "VTR3--ORVANE.sh";
// The only build whose addresses the program knows, and where that build keeps its version text.
inline constexpr char kSupportedVersion[] = "V1.04";
inline constexpr uint32_t kVersionTextAddress = 0x583754;
// Record strides fixed by the supported build.
inline constexpr uint32_t kMemberRecordStride = 0x580;
inline constexpr uint32_t kCombatantRecordStride = 0x37C;

enum class WatchState { Waiting, UnsupportedVersion, AccessRefused, Attached };

// What the program knows of the game: the attached process (0 while none is) and the
// address table resolved on the last attached tick. Read by every page.
struct GameLink {
  int32_t gamePid = 0;
  GameAddressTable table;
};

// One watcher tick, the part that decides: looks for the game window, checks the version text
// and, for the supported version, attaches and resolves the table. The state it returns tells
// the window what to show and which timers to start or stop.
//   Waiting:            no game window, or no process behind it; gamePid becomes 0.
//   UnsupportedVersion: gamePid becomes 0; the table is left as it was.
//   AccessRefused:      the game's window is there but the system refuses access to its memory;
//                       as UnsupportedVersion otherwise.
//   Attached:           gamePid is the window's process; every table entry resolved afresh.
WatchState WatchGame(GameLink& link, WindowListBackend& windows, const ProcessMemory& memory);

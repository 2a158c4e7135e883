// Loading records from whatever the game's memory holds: the refreshes and reads of the pages
// over random memory, where pointers lead anywhere and whole pages are missing. No load may
// crash or write to the game.
//
// Input: one byte choosing the loader, one byte the loader's own choice (a member slot, say),
// then the memory (see FuzzedGameMemory).
//
// A page's loader is one line of kLoaders.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "fake_window_list.h"
#include "fuzzed_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "pages/character/character_rules.h"
#include "pages/character/party_rules.h"

namespace {

using Load = void (*)(const ProcessMemory& memory, const GameLink& game, uint8_t choice);

struct RecordLoader {
  const char* name;
  Load load;
};

constexpr int kGamePid = 4242;

constexpr RecordLoader kLoaders[] = {
    // Character page, "人物基本属性" and the values its refresh feeds to other groups.
    {"character", [](auto& m, auto& g, uint8_t c) { ReadCharacter(m, g, c % kMemberSlotCount); }},
    {"level table", [](auto& m, auto& g, uint8_t) { LevelTableAddress(m, g); }},
    {"leader position", [](auto& m, auto& g, uint8_t) { ReadLeaderPosition(m, g); }},
    {"magic sword", [](auto& m, auto& g, uint8_t) { ReadMagicSwordValues(m, g); }},
    {"spirit beads", [](auto& m, auto& g, uint8_t) { ReadSpiritBeads(m, g); }},
    {"member present", [](auto& m, auto& g, uint8_t c) { MemberPresent(m, g, c % 8 - 1); }},
    // "队伍●时间" and "好感度".
    {"party", [](auto& m, auto& g, uint8_t) { ReadParty(m, g); }},
    {"party flags", [](auto& m, auto& g, uint8_t) { ReadPartyFlags(m, g); }},
    {"leader index", [](auto& m, auto& g, uint8_t) { ReadLeaderIndex(m, g); }},
    {"favour", [](auto& m, auto& g, uint8_t) { ReadFavourValues(m, g); }},
    // The in-battle test every battle-page action starts with.
    {"in battle", [](auto& m, auto& g, uint8_t) { IsInBattle(m, g.gamePid); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const RecordLoader& loader = kLoaders[data[0] % std::size(kLoaders)];
  const uint8_t choice = data[1];
  FuzzedGameMemory backend(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  const ProcessMemory memory(backend);

  // Attach as the watcher does: version check and address table read from the same memory.
  FakeWindowList desktop;
  desktop.AddGameWindow(1, kGamePid);
  GameLink game;
  if (WatchGame(game, desktop, memory) != WatchState::Attached) {
    game.gamePid = kGamePid;  // the loaders run on whatever the table holds
    ResolveGameAddressTable(game.table, memory, kGamePid);
  }
  loader.load(memory, game, choice);
  if (backend.writes() != 0) {
    std::fprintf(stderr, "loader \"%s\" wrote %d times to the game\n", loader.name,
                 backend.writes());
    std::abort();
  }
  return 0;
}

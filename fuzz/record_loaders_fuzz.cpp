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
#include <optional>
#include <string_view>
#include <vector>

#include "fake_window_list.h"
#include "fuzzed_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "pages/battle/battle_period.h"
#include "pages/battle/battle_rules.h"
#include "pages/battle/enemy_params_fields.h"
#include "pages/battle/enemy_params_rules.h"
#include "pages/battle/role_constants_rules.h"
#include "pages/character/character_rules.h"
#include "pages/character/mini_game_rules.h"
#include "pages/character/party_rules.h"
#include "pages/character/world_map_rules.h"
#include "pages/items/inventory_rules.h"
#include "pages/items/item_params_rules.h"
#include "pages/items/level_table_rules.h"
#include "pages/items/quantity_rules.h"
#include "pages/items/story_rules.h"
#include "pages/map/map_rules.h"
#include "pages/misc/misc_rules.h"
#include "pages/skills/combo_params_rules.h"
#include "pages/skills/equipment_rules.h"
#include "pages/skills/magic_sword_rules.h"
#include "pages/skills/recipe_rules.h"
#include "pages/skills/skill_params_rules.h"
#include "pages/skills/skill_sets_rules.h"
#include "shell/record_fields.h"

namespace {

using Load = void (*)(const ProcessMemory& memory, const GameLink& game, uint8_t choice);

struct RecordLoader {
  const char* name;
  Load load;
};

constexpr int kGamePid = 4242;

// A record page's load: the record in one block, then every field as its control shows it. A
// Linked box follows the entry its selector row was given by the same load.
void LoadRecord(const ProcessMemory& memory, const GameLink& game, RecordFieldTable table,
                uint32_t address) {
  const RecordSpan span = SpanOf(table);
  const RecordBytes record =
      RecordBytes::Read(memory, game.gamePid, address, span.first, span.size);
  std::vector<FieldShown> shown;
  shown.reserve(table.size());
  for (const RecordField& field : table) {
    const bool linked = field.kind == record_field::Kind::Linked && field.link >= 0 &&
                        static_cast<size_t>(field.link) < shown.size();
    shown.push_back(ShowField(record, field, linked ? shown[field.link].entry : -1));
  }
}

// A map page's "next" stepping over a whole table, reading each object it stops at the way the
// page's groups do.
void StepMapTable(const ProcessMemory& memory, const GameLink& game, MapTable table) {
  ObjectCursor cursor;
  std::optional<ExaminedSlot> examined;
  for (int steps = 0; steps < 8; ++steps) {
    const std::optional<SlotView> stop = StepCursor(
        memory, game, table, cursor, [](const SlotView& slot) { return slot.kind != 0; },
        &examined);
    if (!stop) break;
    if (IsChest(stop->kind)) ReadChest(memory, game, stop->address);
    if (IsMechanism(stop->kind)) ViewMechanism(memory, game, stop->address);
  }
}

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
    {"mini games", [](auto& m, auto& g, uint8_t) { ReadMiniGames(m, g); }},
    {"world places", [](auto& m, auto& g, uint8_t) { ReadWorldPlaceFlags(m, g); }},
    // Battle page: the in-battle test every action starts with, the refresh of the selected
    // combatant, one lock period's shared reads, the role constants and the enemy records.
    {"in battle", [](auto& m, auto& g, uint8_t) { IsInBattle(m, g.gamePid); }},
    {"battle", [](auto& m, auto& g, uint8_t c) { ReadBattle(m, g, c % kCombatantSlotCount); }},
    {"battle period",
     [](auto& m, auto& g, uint8_t c) {
       BattlePeriod period(m, g);
       if (!period.inBattle()) return;
       const int slot = c % kCombatantSlotCount;
       if (IsEnemySlot(slot)) {
         period.livingEnemy(slot);
       } else {
         period.memberPresent(slot);
       }
       period.record(slot).Int16(combatant_field::kStatusRounds);
       period.gauge(slot, Gauge::Action);
     }},
    {"role constants", [](auto& m, auto& g, uint8_t) { ReadRoleConstants(m, g); }},
    {"enemy names", [](auto& m, auto& g, uint8_t) { ReadEnemyNames(m, g); }},
    {"enemy record",
     [](auto& m, auto& g, uint8_t c) {
       if (const auto address = EnemyRecordAddress(g, c % kEnemyRecordCount)) {
         LoadRecord(m, g, EnemyFields(), *address);
       }
     }},
    // Items page: the held items and register, the quantity grid, the level table, the story.
    {"held items",
     [](auto& m, auto& g, uint8_t c) {
       const GameArray array = c & 1 ? RegisterArray(g.table) : InventoryArray(g.table);
       ReadHeldEntries(m, g.gamePid, array);
       ReadArrayEntries(m, g.gamePid, array, ReadArrayBounds(m, g.gamePid, array), c);
     }},
    {"item names", [](auto& m, auto& g, uint8_t) { ReadItemNames(m, g); }},
    {"item record",
     [](auto& m, auto& g, uint8_t c) {
       LoadRecord(m, g, ItemFieldTable(), ItemRecordAddress(g.table, c % kItemRecordCount));
     }},
    {"quantity grid",
     [](auto& m, auto& g, uint8_t c) {
       constexpr GridMode kModes[] = {GridMode::None, GridMode::HeldItems, GridMode::AddItems,
                                      GridMode::LevelRows, GridMode::MonsterRegister};
       GridRowTarget(m, g, kModes[c % std::size(kModes)], c / std::size(kModes));
     }},
    {"level table", [](auto& m, auto& g, uint8_t) { ReadLevelTable(m, g); }},
    {"story",
     [](auto& m, auto& g, uint8_t c) {
       ReadStoryPoint(m, g);
       StoryRecordAddress(m, g, c);
       ReadSideStoryStage(m, g, c % kSideStoryCount);
     }},
    // Skills page.
    {"skill view",
     [](auto& m, auto& g, uint8_t c) {
       ReadSkillView(m, g, c % kSkillViewCount, c / kSkillViewCount % kMemberSlotCount);
     }},
    {"equipment",
     [](auto& m, auto& g, uint8_t c) { ReadEquipmentIds(m, g, c % kMemberSlotCount); }},
    {"magic sword page", [](auto& m, auto& g, uint8_t) { ReadMagicSword(m, g); }},
    {"recipe",
     [](auto& m, auto& g, uint8_t c) {
       // No recipe is read where its pointers lead nowhere.
       if (const auto recipe = RecipeAddress(m, g, c % kRecipeCount))
         ReadRecipe(m, g.gamePid, *recipe);
     }},
    {"skill names", [](auto& m, auto& g, uint8_t) { ReadSkillNames(m, g); }},
    {"skill record",
     [](auto& m, auto& g, uint8_t c) {
       LoadRecord(m, g, SkillFieldTable(), SkillRecordAddress(g.table, c % kSkillRecordCount));
     }},
    {"combo names", [](auto& m, auto& g, uint8_t) { ReadComboNames(m, g); }},
    {"combo record",
     [](auto& m, auto& g, uint8_t c) {
       LoadRecord(m, g, ComboFieldTable(), ComboRecordAddress(g.table, c % kComboRecordCount));
     }},
    // Map page: the stepping lists and the objects they stop at.
    {"map objects",
     [](auto& m, auto& g, uint8_t c) {
       StepMapTable(m, g, c & 1 ? MapTable::Indoor : MapTable::Outdoor);
     }},
    // Miscellany page: its refresh and the current dialogue.
    {"miscellany", [](auto& m, auto& g, uint8_t) { ReadMiscPage(m, g); }},
    {"dialogue", [](auto& m, auto& g, uint8_t) { ReadCurrentDialogue(m, g); }},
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

// A pointer or value that could not be read gives the fallback -1; an address built from it
// wraps into low memory, and a value built from it is made up. Every operation here must then
// write nothing at all. The fake maps low memory, where such addresses land, so that a write
// there would go through and be seen.
#include <gtest/gtest.h>

#include <functional>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "pages/battle/role_constants_rules.h"
#include "pages/items/quantity_rules.h"
#include "pages/items/story_rules.h"
#include "pages/map/map_rules.h"
#include "pages/skills/recipe_rules.h"

namespace {

constexpr int32_t kPid = 4242;
// Where addresses built from -1 plus an offset land.
constexpr uint32_t kLowMemorySize = 0x40000;
// Values read at fixed places: present and writable, but their read fails.
constexpr uint32_t kRoleConstants = 0x58B260;
constexpr uint32_t kMapLayerPage = 0xC06000;

struct Case {
  const char* what;
  std::function<void(const ProcessMemory&, const GameLink&)> act;
};

TEST(UnreadablePointerTest, NothingIsWrittenThroughAFailedRead) {
  const Case cases[] = {
      {"level-table cell edit",
       [](const ProcessMemory& memory, const GameLink& game) {
         if (const auto target = GridRowTarget(memory, game, GridMode::LevelRows, 5)) {
           memory.WriteInt32(game.gamePid, *target, 1234);
         }
       }},
      {"选中＝/拥有＝ over the level table",
       [](const ProcessMemory& memory, const GameLink& game) {
         EXPECT_TRUE(SetListedValues(memory, game, GridMode::LevelRows, 101, 77).empty());
       }},
      {"recipe picker",
       [](const ProcessMemory& memory, const GameLink& game) {
         EXPECT_FALSE(RecipeAddress(memory, game, 3).has_value());
         if (const auto recipe = RecipeAddress(memory, game, 3)) {
           WriteRecipeField(memory, game.gamePid, *recipe, RecipeField::Material1, 5003);
         }
       }},
      {"story point",
       [](const ProcessMemory& memory, const GameLink& game) {
         SetStoryPoint(memory, game, 1200);
         EXPECT_EQ(ReadStoryPoint(memory, game), -1);
       }},
      {"side-story stage",
       [](const ProcessMemory& memory, const GameLink& game) {
         SetSideStoryStage(memory, game, 7, StageEntry{"进度2", 2, false});
       }},
      {"side-story ending",
       [](const ProcessMemory& memory, const GameLink& game) {
         SetSideStoryStage(memory, game, 0, StageEntry{"", 0, true});
       }},
      {"speed step",
       [](const ProcessMemory& memory, const GameLink& game) {
         StepSpeed(memory, game, Gait::Running, 10);
         StepSpeed(memory, game, Gait::Walking, -10);
       }},
      {"地图层次",
       [](const ProcessMemory& memory, const GameLink& game) {
         EXPECT_FALSE(ToggleMapLayer(memory, game).has_value());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeGameMemory fake;
    fake.Map(0, kLowMemorySize);
    fake.Map(kRoleConstants & ~0xFFFu, 0x1000);
    fake.RefuseReads(kRoleConstants & ~0xFFFu, 0x1000);
    fake.Map(kMapLayerPage, 0x1000);
    fake.RefuseReads(kMapLayerPage, 0x1000);
    // The game context, synthesis and story pointers lie in no mapped memory.
    ProcessMemory memory(fake);
    GameLink game;
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
    c.act(memory, game);
    EXPECT_TRUE(fake.writes().empty()) << fake.writes().size() << " writes, the first at 0x"
                                       << std::hex << fake.writes().front().address;
  }
}

}  // namespace

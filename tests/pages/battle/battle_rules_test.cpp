/*
 * Checks the plain functions beneath the battle page: the status and field tables, the choice of
 * target slots, the record addresses, and the reading and toggling of combatants. The table and
 * target tests need no game; the others poke values into a fake's memory and follow the same
 * pointers as the code under test. A reading starts with the battle test, goes through two
 * pointers to one record, and is then turned into shown values field by field. Mini-game readings
 * have pointer paths of their own and mostly work outside battle too.
 */
#include "pages/battle/battle_rules.h"
#include "pages/character/mini_game_rules.h"

#include <gtest/gtest.h>

#include <string_view>

#include "fake_battle_game.h"
#include "shell/box_number.h"
#include "shell/record_fields.h"

namespace {

using G = FakeBattleGame;

class BattleRulesTest : public testing::Test {
 protected:
  // Each test has its own fake, which starts in battle with its pointers in place.
  FakeBattleGame game;
};

TEST(BattleTables, StatusClassesAndValueBoxesFollowTheRecord) {
  ASSERT_EQ(BattleStatuses().size(), 26u);
  EXPECT_STREQ(BattleStatuses()[3].label, "毒雷");
  EXPECT_STREQ(BattleStatuses()[25].label, "避毒");
  // The 9 and 17 add up to the 26 statuses, so together with the two loops below no status is left
  // without a class.
  EXPECT_EQ(BeneficialStatuses().size(), 9u);
  EXPECT_EQ(HarmfulStatuses().size(), 17u);
  for (int s : BeneficialStatuses()) EXPECT_FALSE(BattleStatuses()[s].harmful) << s;
  for (int s : HarmfulStatuses()) EXPECT_TRUE(BattleStatuses()[s].harmful) << s;
  for (int s : ClearableHarmfulStatuses()) EXPECT_TRUE(s != 17 && s != 18) << s;
  // The 17 harmful statuses without numbers 17 and 18.
  EXPECT_EQ(ClearableHarmfulStatuses().size(), 15u);

  using record_field::Kind;
  // The rows sample the ends of three runs: 6 vitals of four bytes, 26 rounds of two bytes and 8
  // float bonuses. Item 10 is 0x27C + 3 * 2 = 0x282, and item 40 is 0x44 + 7 * 4 = 0x60.
  const struct {
    int item;
    int32_t offset;
    Kind kind;
    int width;
  } rows[] = {
      {1, 0x00, Kind::Number, 4},  {2, 0x04, Kind::Number, 4},   {6, 0x14, Kind::Number, 4},
      {7, 0x27C, Kind::Number, 2}, {10, 0x282, Kind::Number, 2}, {32, 0x2AE, Kind::Number, 2},
      {33, 0x44, Kind::Float, 4},  {40, 0x60, Kind::Float, 4},
  };
  const RecordFieldTable fields = BattleValueBoxFields();
  // Fatal on purpose, because the loop below indexes the table by item number.
  ASSERT_EQ(fields.size(), 40u) << "items 1..40, none more";
  for (const auto& row : rows) {
    const RecordField& field = fields[static_cast<size_t>(row.item - 1)];
    EXPECT_EQ(field.offset, row.offset) << row.item;
    EXPECT_EQ(field.kind, row.kind) << row.item;
    EXPECT_EQ(field.width, row.width) << row.item;
    EXPECT_EQ(field.wholeNumber, row.kind == Kind::Float) << row.item;
    // The null check comes first because a string_view can't be built from a null pointer.
    EXPECT_FALSE(std::string_view(field.name ? field.name : "").empty()) << row.item;
  }
  EXPECT_STREQ(fields[9].name, "毒雷回合");
  EXPECT_STREQ(fields[39].name, "经验升数值");
}

TEST(BattleTargets, MemberTargetsFollowTheSwitchAndTheSelector) {
  EXPECT_EQ(MemberTargets(true, 7), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(MemberTargets(false, 3), (std::vector<int>{3}));
  // Only entries 0 to 4 name a member. An enemy entry, or -1 for no selection, falls back to slot
  // 0, so the list is not empty.
  EXPECT_EQ(MemberTargets(false, 6), (std::vector<int>{0}));  // "敌人2"
  EXPECT_EQ(MemberTargets(false, -1), (std::vector<int>{0}));
}

TEST_F(BattleRulesTest, CombatantAddressesFollowTheBattleDataPointer) {
  const uint32_t battleData = BattleDataAddress(game.memory, game.game);
  EXPECT_EQ(battleData, G::kBattleData);
  EXPECT_EQ(CombatantAddress(battleData, 0), G::kBattleData + 0x24C);
  // Records follow each other at 0x37C bytes, so slot 10 starts at 0x24C + 0x22D8 = 0x2524.
  EXPECT_EQ(CombatantAddress(battleData, 10), G::kBattleData + 0x24C + 10 * 0x37C);
}

// What the value box of `item` shows for a reading.
FieldShown Shown(const BattleReading& reading, int item) {
  // Items count from 1 and the table from 0, and item 0 has no field.
  return ShowField(reading.record, BattleValueBoxFields()[static_cast<size_t>(item - 1)]);
}

TEST_F(BattleRulesTest, ReadingShowsTheChosenRecordAndWritesNothing) {
  game.SetVitals(6, 120, 300, 40, 100, 30, 80);
  game.fake.PokeFloat(G::BonusAt(6, 7), 2.5f);
  game.SetStatus(6, 3, 1, 4);
  game.SetStatus(6, 17, 2, -1);  // any non-zero flag counts as on
  const int readsBefore = game.fake.reads();
  const auto reading = ReadBattle(game.memory, game.game, 6);
  // Fatal, since the lines below dereference the reading.
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->record.address(), G::Record(6));
  std::array<int32_t, 6> vitals{};
  // Items 1 to 6 are the current value and maximum of each vital in turn, the same order that
  // SetVitals takes.
  for (int i = 0; i < 6; ++i) vitals[i] = Shown(*reading, 1 + i).number;
  EXPECT_EQ(vitals, (std::array<int32_t, 6>{120, 300, 40, 100, 30, 80}));
  EXPECT_FLOAT_EQ(Shown(*reading, kFirstBonusItem + 7).real, 2.5f);
  EXPECT_TRUE(reading->statuses[3]);
  EXPECT_TRUE(reading->statuses[17]);
  EXPECT_FALSE(reading->statuses[4]);
  EXPECT_EQ(Shown(*reading, kFirstRoundsItem + 3).number, 4);
  EXPECT_EQ(Shown(*reading, kFirstRoundsItem + 17).number, -1);
  // The count is taken after the values were shown, so showing them works from the block already
  // read and touches the game no further.
  EXPECT_EQ(game.fake.reads(), readsBefore + 4) << "mode, two pointers and one record block";
  EXPECT_TRUE(game.fake.writes().empty());

  game.SetInBattle(false);
  EXPECT_FALSE(ReadBattle(game.memory, game.game, 6));
}

TEST_F(BattleRulesTest, ReadingFallsBackFieldByFieldWhenTheRecordIsNotWhole) {
  // A battle data pointer that leads nowhere: every value shows its fallback.
  game.fake.Poke32(G::kGameContext + 0x10, 0x7000'0000);
  // A bad pointer doesn't void the reading, because the battle test still passes. Numbers fall
  // back to -1, bonuses to -1.0 and statuses to off.
  const auto reading = ReadBattle(game.memory, game.game, 0);
  ASSERT_TRUE(reading);
  EXPECT_EQ(Shown(*reading, 1).number, -1);
  EXPECT_FLOAT_EQ(Shown(*reading, kFirstBonusItem).real, -1.0f);
  EXPECT_FALSE(reading->statuses[0]);
  EXPECT_EQ(Shown(*reading, kFirstRoundsItem).number, -1);

  // A record cut short by the end of its memory: what lies inside it still reads.
  constexpr uint32_t kCut = 0x0900'0000;
  game.fake.Map(kCut, 0x1000);
  // Record 0 starts 0x100 bytes before the end of the mapping, so only that much of its 0x37C
  // bytes exists. Offset 0 can be read, but the rounds at 0x27C can't and show -1.
  const uint32_t battleData = kCut + 0x1000 - 0x100 - 0x24C;  // record 0 ends past the mapping
  game.fake.Poke32(G::kGameContext + 0x10, static_cast<int32_t>(battleData));
  game.fake.Poke32(battleData + 0x24C, 123);
  const auto cut = ReadBattle(game.memory, game.game, 0);
  ASSERT_TRUE(cut);
  EXPECT_EQ(Shown(*cut, 1).number, 123);
  EXPECT_EQ(Shown(*cut, kFirstRoundsItem).number, -1);
}

TEST_F(BattleRulesTest, AStatusClickSwitchesTheFlagWithItsRounds) {
  const uint32_t member = G::Record(1);
  EXPECT_EQ(
      ToggleCombatantStatus(game.memory, game.game, member, 3, BoxNumber(std::string_view("5"))),
      true);
  // The offsets are spelled out here instead of using Flag and Rounds, so the helpers are checked
  // against fixed numbers: record 1 is 0x37C in, and the rounds of status 3 are at 0x27C + 3 * 2.
  EXPECT_EQ(game.fake.Peek8(G::kRecords + 0x37C + 0x22D), 1);
  EXPECT_EQ(game.Peek16(G::kRecords + 0x37C + 0x282), 5);

  // The rounds argument matters only when switching on; switching off sets the rounds to 0, though
  // 5 is passed.
  EXPECT_EQ(ToggleCombatantStatus(game.memory, game.game, member, 3, 5), false);
  EXPECT_EQ(game.fake.Peek8(G::Flag(1, 3)), 0);
  EXPECT_EQ(game.Peek16(G::Rounds(1, 3)), 0);

  // Any non-zero flag counts as on and is switched off.
  game.SetStatus(1, 3, 7, 2);
  EXPECT_EQ(ToggleCombatantStatus(game.memory, game.game, member, 3, 5), false);
  EXPECT_EQ(game.fake.Peek8(G::Flag(1, 3)), 0);

  game.fake.ClearWrites();
  // Status numbers run from 0 to 25, so 26 is refused before anything is written.
  EXPECT_FALSE(ToggleCombatantStatus(game.memory, game.game, member, 26, 5));
  game.SetInBattle(false);
  EXPECT_FALSE(ToggleCombatantStatus(game.memory, game.game, member, 3, 5));
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(BattleRulesTest, MiniGameTimesAndTheMagicSwordFollowTheirPointers) {
  // Scene context, boat and appraisal blocks inside the fake's context mapping.
  constexpr uint32_t kScene = G::kGameContext + 0x4000;
  constexpr uint32_t kBoatRoot = G::kGameContext + 0x7000;
  constexpr uint32_t kBoat = G::kGameContext + 0x7100;
  constexpr uint32_t kAppraisal = G::kGameContext + 0x5400;
  // The dialogue time and the appraisal flag sit at fixed addresses in these two ranges, so they
  // need memory of their own.
  game.fake.Map(0xD92000, 0x1000);
  game.fake.Map(0xDBB000, 0x1000);
  game.fake.Poke32(0xDBD894, kScene);
  game.fake.Poke32(0xBFDA84, kBoatRoot);
  // The boat value is two steps away: the fixed address leads to the root, the root's 0x14 to the
  // boat block, and that block holds 640 at 0x15C.
  game.fake.Poke32(kBoatRoot + 0x14, kBoat);
  game.fake.Poke32(kBoat + 0x15C, 640);
  game.fake.PokeFloat(0xBFDA58, 12.5f);
  game.fake.Poke32(0xDBB35C, 33);
  game.fake.Poke32(kScene + 0x11A0, 44);
  game.fake.Poke32(kScene + 0x6C0, kAppraisal);
  game.fake.Poke32(kAppraisal + 0x1838, 55);
  game.fake.Poke32(0xD92785, 1);
  // The five times and the appraisal flag must be readable without a battle.
  game.SetInBattle(false);
  const MiniGameReading times = ReadMiniGames(game.memory, game.game);
  EXPECT_EQ(times.boatLife, 640);
  // An absent value turns into 0 and fails the comparison, instead of being dereferenced while
  // empty.
  EXPECT_FLOAT_EQ(times.infiltrationTime.value_or(0), 12.5f);
  EXPECT_EQ(times.dialogueTime, 33);
  EXPECT_EQ(times.skiingTime, 44);
  EXPECT_EQ(times.appraisalTime, 55);
  EXPECT_EQ(times.appraisalOn, true);

  // The icon flag: S + 0x45C -> +0x24 -> +4 -> +0x38.
  const uint32_t a = G::kGameContext + 0x7400, b = a + 0x100, c = a + 0x200;
  game.fake.Poke32(kScene + 0x45C, a);
  game.fake.Poke32(a + 0x24, b);
  game.fake.Poke32(b + 4, c);
  game.fake.Poke32(c + 0x38, 1);
  // The gauge hangs off the battle data pointer, which is why the battle is switched on before the
  // second reading.
  game.fake.PokeFloat(G::kBattleData + 0x440, 120.0f);
  game.SetInBattle(true);
  const MiniGameReading sword = ReadMiniGames(game.memory, game.game);
  EXPECT_FLOAT_EQ(sword.swordGauge.value_or(0), 120.0f);
  EXPECT_EQ(sword.swordIconShown, true);
  EXPECT_TRUE(game.fake.writes().empty());
}

}  // namespace

/*
 * Calls the mini-game and world-map rules directly, without widgets, passing the fake memory and
 * the game link. A test pokes a state, calls a rule, then checks the returned value, the memory
 * and the recorded writes. Two conditions decide much of the behaviour: the game mode, which
 * EnterBattle changes, and the process id, where 0 means no game. The write list accumulates
 * within a test, so it is cleared before checking that a later call is silent.
 */
#include "pages/character/mini_game_rules.h"

#include <gtest/gtest.h>

#include "fake_mini_game.h"
#include "pages/character/world_map_rules.h"

namespace {

class MiniGameRulesTest : public testing::Test {
 protected:
  // Built anew for each test, with the mode outside battle and the encounter value at 100.
  FakeMiniGame g;
};

// The value to bring back is returned to the caller and handed in again on the next call. Here 100
// is replaced by 32 and returned, then passed in to replace the 32.
TEST_F(MiniGameRulesTest, TheEncounterSwitchStopsEncountersAndBringsTheKeptValueBack) {
  auto first = SwitchEncounters(g.memory, g.game, 0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->stopped);
  EXPECT_EQ(first->savedValue, 100);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kEncounter), 32);

  auto second = SwitchEncounters(g.memory, g.game, first->savedValue);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->stopped);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kEncounter), 100);
}

TEST_F(MiniGameRulesTest, TheEncounterSwitchDoesNothingWithoutAGame) {
  g.game.gamePid = 0;
  EXPECT_FALSE(SwitchEncounters(g.memory, g.game, 0));
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kEncounter), 100);
}

TEST_F(MiniGameRulesTest, TheSwordIconSwitchesOnlyInBattle) {
  EXPECT_FALSE(ToggleSwordIcon(g.memory, g.game));
  EXPECT_TRUE(g.fake.writes().empty());

  g.EnterBattle();
  EXPECT_EQ(ToggleSwordIcon(g.memory, g.game), true);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kIconFlag), 1);
  EXPECT_EQ(ToggleSwordIcon(g.memory, g.game), false);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kIconFlag), 0);
}

TEST_F(MiniGameRulesTest, TheAppraisalBoxClampsAt100WhileItsLockWritesTheBoxAsItIs) {
  WriteMiniGameTime(g.memory, g.game, MiniGameTime::Appraisal, 150);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kAppraisalTime), 100);
  // Clamping is the default; passing false is what lets 150 through whole.
  WriteMiniGameTime(g.memory, g.game, MiniGameTime::Appraisal, 150, /*clampAppraisal=*/false);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kAppraisalTime), 150);
}

TEST_F(MiniGameRulesTest, TheBoatLifeGoesIntoTheLifeAndBothFloatsOnlyOutsideBattle) {
  WriteBoatLife(g.memory, g.game, 1234);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kBoat + 0x15C), 1234);
  // The float at +0x74 gets a tenth of the life with the fraction dropped, so 1234 gives 123 and
  // not 123.4. The one at +0x9C gets the full number.
  EXPECT_FLOAT_EQ(g.fake.PeekFloat(FakeMiniGame::kBoatRecord + 0x74), 123.0f);
  EXPECT_FLOAT_EQ(g.fake.PeekFloat(FakeMiniGame::kBoatRecord + 0x9C), 1234.0f);

  g.EnterBattle();
  // The first call's writes would otherwise still be in the list and hide whether the two calls in
  // battle stayed silent.
  g.fake.ClearWrites();
  WriteBoatLife(g.memory, g.game, 5);
  HoldBoatLife(g.memory, g.game);
  EXPECT_TRUE(g.fake.writes().empty());
}

TEST_F(MiniGameRulesTest, TheBoatLockLiftsALifeBelow1000AndLeavesAHigherOneAlone) {
  g.fake.Poke32(FakeMiniGame::kBoat + 0x15C, 999);
  HoldBoatLife(g.memory, g.game);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::kBoat + 0x15C), 1000);
  // Holding fills the floats differently from WriteBoatLife: the full 1000 goes to +0x74 and the
  // tenth, 100, to +0x9C.
  EXPECT_FLOAT_EQ(g.fake.PeekFloat(FakeMiniGame::kBoatRecord + 0x74), 1000.0f);
  EXPECT_FLOAT_EQ(g.fake.PeekFloat(FakeMiniGame::kBoatRecord + 0x9C), 100.0f);

  g.fake.Poke32(FakeMiniGame::kBoat + 0x15C, 4000);
  g.fake.ClearWrites();
  HoldBoatLife(g.memory, g.game);
  EXPECT_TRUE(g.fake.writes().empty());
}

TEST_F(MiniGameRulesTest, TheAppraisalSwitchIsOneByteAndLeavesThePawnshopInvestmentAlone) {
  // The pawnshop investment begins three bytes after the switch; 3000 has a low byte of 0xB8.
  constexpr uint32_t kInvestment = FakeMiniGame::kAppraisalSwitch + 3;
  g.fake.Poke32(kInvestment, 3000);
  // A 32-bit read here would take in the investment's low byte as its top byte, see 0xB8000000 and
  // report the switch as on. Only a one-byte read gives false.
  EXPECT_EQ(ReadMiniGames(g.memory, g.game).appraisalOn, false);
  EXPECT_TRUE(ToggleAppraisal(g.memory, g.game));
  EXPECT_EQ(g.fake.Peek8(FakeMiniGame::kAppraisalSwitch), 1);
  EXPECT_EQ(ReadMiniGames(g.memory, g.game).appraisalOn, true);
  EXPECT_FALSE(ToggleAppraisal(g.memory, g.game));
  EXPECT_EQ(g.fake.Peek8(FakeMiniGame::kAppraisalSwitch), 0);
  EXPECT_EQ(g.fake.Peek32(kInvestment), 3000);
  // Checking the size as well as the address matters: a four-byte write at the right address would
  // wipe the investment's low byte.
  for (const auto& write : g.fake.writes()) {
    EXPECT_EQ(write.address, FakeMiniGame::kAppraisalSwitch);
    EXPECT_EQ(write.bytes.size(), 1u);
  }
}

TEST_F(MiniGameRulesTest, TheRefreshReadsTheTimesOutsideBattleAndTheSwordInBattleWritingNothing) {
  g.fake.Poke32(FakeMiniGame::kBoat + 0x15C, 700);
  g.fake.PokeFloat(FakeMiniGame::kInfiltration, 12.5f);
  g.fake.Poke32(FakeMiniGame::kDialogueTime, 30);
  g.fake.Poke32(FakeMiniGame::kScene + 0x11A0, 44);
  g.fake.Poke32(FakeMiniGame::kAppraisalTime, 55);
  g.fake.Poke32(FakeMiniGame::kAppraisalSwitch, 1);
  MiniGameReading outside = ReadMiniGames(g.memory, g.game);
  EXPECT_EQ(outside.boatLife, 700);
  EXPECT_EQ(outside.infiltrationTime, 12.5f);
  EXPECT_EQ(outside.dialogueTime, 30);
  EXPECT_EQ(outside.skiingTime, 44);
  EXPECT_EQ(outside.appraisalTime, 55);
  EXPECT_EQ(outside.appraisalOn, true);
  EXPECT_FALSE(outside.swordGauge);

  g.EnterBattle();
  g.fake.PokeFloat(FakeMiniGame::kSwordGauge, 150.0f);
  // A flag of 3 must read as shown, so the reading cannot test for exactly 1.
  g.fake.Poke32(FakeMiniGame::kIconFlag, 3);
  MiniGameReading inside = ReadMiniGames(g.memory, g.game);
  EXPECT_EQ(inside.swordGauge, 150.0f);
  EXPECT_EQ(inside.swordIconShown, true);
  // The boat's life is still 700 in memory, so the missing reading comes from the game mode and
  // not from a failed read.
  EXPECT_FALSE(inside.boatLife);
  EXPECT_TRUE(g.fake.writes().empty());
}

TEST_F(MiniGameRulesTest, StateFourOpensEveryPlaceToTravelAndTheSwordScreen) {
  // No place is selected here, since this state applies to the whole map.
  ApplyWorldMapState(g.memory, g.game, std::nullopt, WorldMapState::AllOpenToTravelFlying);
  for (int place = 0; place < kWorldPlaceCount; ++place) {
    EXPECT_EQ(g.fake.Peek32(FakeMiniGame::PlaceFlag(place)), 2) << place;
  }
  EXPECT_EQ(g.fake.Peek8(FakeMiniGame::kSwordFlyingUi), 1);
  // The count is also the index just past the end, so a loop running one step too far would leave
  // 2 here.
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::PlaceFlag(kWorldPlaceCount)), 0) << "past the last place";

  ApplyWorldMapState(g.memory, g.game, 3, WorldMapState::AllClosed);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::PlaceFlag(3)), 0);
  EXPECT_EQ(g.fake.Peek8(FakeMiniGame::kSwordFlyingUi), 0);
}

TEST_F(MiniGameRulesTest, ASingleStateGoesToTheSelectedPlaceOnlyAndNeedsAGame) {
  ApplyWorldMapState(g.memory, g.game, 5, WorldMapState::Opened);
  EXPECT_EQ(g.fake.Peek32(FakeMiniGame::PlaceFlag(5)), 1);
  // A single write proves that the sword screen switch was not touched along with the place.
  EXPECT_EQ(g.fake.writes().size(), 1u);

  g.game.gamePid = 0;
  g.fake.ClearWrites();
  ApplyWorldMapState(g.memory, g.game, 5, WorldMapState::AllOpenToTravelFlying);
  EXPECT_TRUE(g.fake.writes().empty());
}

// The result tells the new state: going from 2 to 1 returns true for allowed, and going back to 2
// returns false.
TEST_F(MiniGameRulesTest, FreeFlightFlipsBetweenNormalAndAllowed) {
  g.fake.Poke8(FakeMiniGame::kFreeFlight, 2);
  EXPECT_TRUE(ToggleFreeFlight(g.memory, g.game));
  EXPECT_EQ(g.fake.Peek8(FakeMiniGame::kFreeFlight), 1);
  EXPECT_FALSE(ToggleFreeFlight(g.memory, g.game));
  EXPECT_EQ(g.fake.Peek8(FakeMiniGame::kFreeFlight), 2);
  // Any other byte counts as allowed: the next click makes it normal.
  g.fake.Poke8(FakeMiniGame::kFreeFlight, 0);
  EXPECT_FALSE(ToggleFreeFlight(g.memory, g.game));
  EXPECT_EQ(g.fake.Peek8(FakeMiniGame::kFreeFlight), 2);
}

}  // namespace

/*
 * Checks the rules behind the character page against a fake party game, without any widget.
 * Reading a member yields the box values together with the target addresses, and edits are then
 * sent through those targets. Locks take a list of slots and must pass over absent members, do
 * nothing in battle and write only where a value has to change. Many tests compare the recorded
 * writes with the expected addresses, so a stray write fails them too.
 */
#include "pages/character/character_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "fake_party_game.h"

namespace {

using G = FakePartyGame;

// Gathers the start addresses of the recorded writes. Being a set, it ignores order and repeats,
// so comparing it with an expected set proves that no other address was written, but not how often
// one was.
std::set<uint32_t> WrittenAddresses(const FakeGameMemory& fake) {
  std::set<uint32_t> addresses;
  for (const auto& write : fake.writes()) addresses.insert(write.address);
  return addresses;
}

class CharacterRulesTest : public testing::Test {
 protected:
  // Every member below its maxima, so a lock that refills has something to write.
  void SetUp() override {
    // The numbers depend on the slot: member 3 has maxima of 530, current values of 103 and level
    // 23. All levels lie below 100, so the level lock has nothing to do until a test sets one to
    // 100.
    for (int s = 0; s < 5; ++s) {
      for (uint32_t max : {G::kJingMax, G::kQiMax, G::kShenMax}) {
        game.fake.Poke32(G::Member(s, max), 500 + 10 * s);
      }
      for (uint32_t current : {G::kJing, G::kQi, G::kShen}) {
        game.fake.Poke32(G::Member(s, current), 100 + s);
      }
      game.fake.Poke32(G::Member(s, G::kLevel), 20 + s);
    }
    game.SetParty({0, 1, 2, 3, 4});
  }

  // Runs the three vital locks and the level lock over the same slots, so a test can show that
  // none of them writes where it must not.
  void HoldAll(bool wholeParty, int entry) {
    const std::vector<int> memberSlots = LockTargetSlots(wholeParty, entry);
    for (Vital vital : {Vital::Jing, Vital::Qi, Vital::Shen}) {
      HoldVitalAtMaximum(game.memory, game.game, vital, memberSlots);
    }
    HoldBelowLevel100(game.memory, game.game, memberSlots);
  }

  FakePartyGame game;
};

// Each box against the field the game keeps its value in, for a member other than the first.
TEST_F(CharacterRulesTest, RefreshShowsEveryBoxFromItsFieldAndWritesNothing) {
  const struct {
    CharacterBox box;
    uint32_t address;
  } fields[] = {
      {CharacterBox::Level, G::Member(2, 0x000)},
      {CharacterBox::Experience, G::Member(2, 0x06C)},
      {CharacterBox::JingCurrent, G::Member(2, 0x154)},
      {CharacterBox::QiCurrent, G::Member(2, 0x158)},
      {CharacterBox::ShenCurrent, G::Member(2, 0x15C)},
      {CharacterBox::JingMaximum, G::Member(2, 0x004)},
      {CharacterBox::QiMaximum, G::Member(2, 0x008)},
      {CharacterBox::ShenMaximum, G::Member(2, 0x00C)},
      {CharacterBox::Attack, G::Member(2, 0x010)},
      {CharacterBox::Defence, G::Member(2, 0x014)},
      {CharacterBox::Speed, G::Member(2, 0x018)},
      {CharacterBox::Luck, G::Member(2, 0x01C)},
      {CharacterBox::Water, G::Member(2, 0x020)},
      {CharacterBox::Fire, G::Member(2, 0x024)},
      {CharacterBox::Wind, G::Member(2, 0x028)},
      {CharacterBox::Thunder, G::Member(2, 0x02C)},
      {CharacterBox::Earth, G::Member(2, 0x030)},
      {CharacterBox::Money, 0xC05F54},
      {CharacterBox::NextLevel, G::LevelEntry(7)},
  };
  // Counting up gives each field a different value, from 7 for the level to 25 for the next-level
  // entry, so two boxes with swapped addresses cannot pass.
  int32_t value = 7;  // also the level, so the next-level box reads entry 7
  for (const auto& field : fields) game.fake.Poke32(field.address, value++);

  const CharacterReading reading = ReadCharacter(game.memory, game.game, 2);

  for (const auto& field : fields) {
    EXPECT_EQ(reading.value(field.box), game.fake.Peek32(field.address))
        << "box " << static_cast<int>(field.box);
  }
  // Written as numbers and not through the helper, to check the record address on its own: member
  // 2 starts at 0xC04618 + 0xB00 = 0xC05118.
  EXPECT_EQ(reading.targets.record, 0xC04618u + 2 * 0x580);
  EXPECT_EQ(reading.targets.levelEntry, G::LevelEntry(7));
  EXPECT_TRUE(game.fake.writes().empty());
}

// The table has entries for levels 0..99 only; level 100 and impossible levels have none, so
// the next-level box shows nothing readable and its edits go nowhere.
TEST_F(CharacterRulesTest, NextLevelBoxHasAnEntryOnlyForLevelsInTheTable) {
  const struct {
    int32_t level;
    std::optional<int> entry;
  } cases[] = {
      {0, 0}, {1, 1}, {99, 99}, {100, std::nullopt}, {-1, std::nullopt}, {250, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    game.fake.Poke32(G::Member(0, G::kLevel), c.level);
    if (c.entry) game.fake.Poke32(G::LevelEntry(*c.entry), 1000 + *c.entry);
    // Drops the write left by the case before, so the check below sees this case alone.
    game.fake.ClearWrites();

    const CharacterReading reading = ReadCharacter(game.memory, game.game, 0);
    WriteCharacterBox(game.memory, game.game, reading.targets, CharacterBox::NextLevel, 4321);

    if (c.entry) {
      EXPECT_EQ(reading.value(CharacterBox::NextLevel), 1000 + *c.entry);
      EXPECT_EQ(WrittenAddresses(game.fake), std::set<uint32_t>{G::LevelEntry(*c.entry)});
    } else {
      // Without an entry the box reads -1, and the edit of 4321 above must have been discarded.
      EXPECT_EQ(reading.value(CharacterBox::NextLevel), -1);
      EXPECT_TRUE(game.fake.writes().empty());
    }
  }
}

TEST_F(CharacterRulesTest, WithoutAGameEveryBoxShowsMinusOne) {
  game.game.gamePid = 0;
  const CharacterReading reading = ReadCharacter(game.memory, game.game, 0);
  for (int32_t value : reading.values) EXPECT_EQ(value, -1);
}

TEST_F(CharacterRulesTest, LevelEditsAreHeldToZeroToOneHundred) {
  const struct {
    int32_t typed, stored;
  } cases[] = {{150, 100}, {100, 100}, {57, 57}, {0, 0}, {-5, 0}, {2147483647, 100}};
  // One reading serves all the cases, because the targets hold addresses and the record of member
  // 1 stays the same when its level changes.
  const CharacterTargets targets = ReadCharacter(game.memory, game.game, 1).targets;
  for (const auto& c : cases) {
    WriteCharacterBox(game.memory, game.game, targets, CharacterBox::Level, c.typed);
    EXPECT_EQ(game.fake.Peek32(G::Member(1, G::kLevel)), c.stored) << c.typed;
  }
}

// Edits go to the record of the last refresh, whichever member is chosen meanwhile.
TEST_F(CharacterRulesTest, EditsGoToTheRecordOfTheLastRefresh) {
  const CharacterTargets targets = ReadCharacter(game.memory, game.game, 1).targets;
  const struct {
    CharacterBox box;
    uint32_t address;
  } cases[] = {{CharacterBox::JingCurrent, G::Member(1, 0x154)},
               {CharacterBox::ShenMaximum, G::Member(1, 0x00C)},
               {CharacterBox::Experience, G::Member(1, 0x06C)},
               {CharacterBox::Earth, G::Member(1, 0x030)},
               {CharacterBox::Money, 0xC05F54}};
  for (const auto& c : cases) {
    // With the record cleared, the set must hold exactly this field's address. The value 999 is
    // above the maximum of 510 and is still stored whole, as only the level is limited. Money has
    // one address, whichever member was read.
    game.fake.ClearWrites();
    WriteCharacterBox(game.memory, game.game, targets, c.box, 999);
    EXPECT_EQ(WrittenAddresses(game.fake), std::set<uint32_t>{c.address});
    EXPECT_EQ(game.fake.Peek32(c.address), 999);
  }
}

// For the whole party the entry is ignored and all five slots come back; whether a member is
// present is decided later, when a lock runs. An entry outside 0..4, such as 5 or -1, falls back
// to slot 0.
TEST_F(CharacterRulesTest, LockTargetsAreTheWholePartyOrTheChosenMember) {
  const struct {
    bool wholeParty;
    int entry;
    std::vector<int> memberSlots;
  } cases[] = {{true, 3, {0, 1, 2, 3, 4}},
               {false, 3, {3}},
               {false, 0, {0}},
               {false, 5, {0}},
               {false, -1, {0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(LockTargetSlots(c.wholeParty, c.entry), c.memberSlots)
        << c.wholeParty << " " << c.entry;
  }
}

TEST_F(CharacterRulesTest, WholePartyLockRefillsExactlyTheMembersPresent) {
  game.SetParty({0, 2, 3});
  // All five slots are passed in, so leaving out members 1 and 4 is the work of the lock itself.
  // The others are refilled to 500, 520 and 530.
  HoldVitalAtMaximum(game.memory, game.game, Vital::Jing, LockTargetSlots(true, 0));
  EXPECT_EQ(WrittenAddresses(game.fake),
            (std::set<uint32_t>{G::Member(0, 0x154), G::Member(2, 0x154), G::Member(3, 0x154)}));
  for (int s : {0, 2, 3}) EXPECT_EQ(game.fake.Peek32(G::Member(s, 0x154)), 500 + 10 * s);
}

TEST_F(CharacterRulesTest, EachVitalLockRefillsOnlyItsOwnValueOfTheChosenMember) {
  const struct {
    Vital vital;
    uint32_t current;
  } cases[] = {{Vital::Jing, 0x154}, {Vital::Qi, 0x158}, {Vital::Shen, 0x15C}};
  for (const auto& c : cases) {
    game.fake.ClearWrites();
    HoldVitalAtMaximum(game.memory, game.game, c.vital, LockTargetSlots(false, 4));
    EXPECT_EQ(WrittenAddresses(game.fake), std::set<uint32_t>{G::Member(4, c.current)});
    // The maximum of member 4 is 500 + 10 * 4 = 540.
    EXPECT_EQ(game.fake.Peek32(G::Member(4, c.current)), 540);
  }
}

TEST_F(CharacterRulesTest, AVitalAlreadyAtItsMaximumIsNotWrittenAgain) {
  // 510 is the maximum the fixture gives member 1, so the lock finds nothing to change.
  game.fake.Poke32(G::Member(1, G::kQi), 510);
  HoldVitalAtMaximum(game.memory, game.game, Vital::Qi, LockTargetSlots(false, 1));
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(CharacterRulesTest, AbsentMembersAreNeverTouchedByAnyLock) {
  game.SetParty({0});
  // At level 100 the absent members would be lowered by a level lock that forgot to check
  // presence. Member 0 stays at level 20, so the refills of its own vitals are the only writes
  // expected.
  for (int s : {1, 2, 3, 4}) game.fake.Poke32(G::Member(s, G::kLevel), 100);
  HoldAll(false, 2);
  HoldAll(true, 0);
  for (uint32_t address : WrittenAddresses(game.fake)) {
    EXPECT_TRUE(address >= G::Member(0, 0) && address < G::Member(1, 0)) << std::hex << address;
  }
}

TEST_F(CharacterRulesTest, InBattleNoCharacterLockWritesAnything) {
  game.SetInBattle(true);
  // Outside battle the locks would have work to do here, with levels at 100 and vitals below their
  // maxima, so an empty record shows that the battle check stopped them.
  for (int s = 0; s < 5; ++s) game.fake.Poke32(G::Member(s, G::kLevel), 100);
  HoldAll(true, 0);
  HoldAll(false, 3);
  EXPECT_TRUE(game.fake.writes().empty());
}

// A member at level 100 falls back to 99; the last level step becomes no harder than the
// one before it, and an easier one is left alone.
TEST_F(CharacterRulesTest, LevelOneHundredFallsBackToNinetyNine) {
  const struct {
    int32_t entry98, entry99, after99;
  } cases[] = {{5000, 9000, 5000}, {9000, 5000, 5000}, {7000, 7000, 7000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry98);
    // Set again for each case, since the lock has just lowered it to 99. Entry 99 ends as the
    // smaller of the two: 9000 drops to 5000 when entry 98 is 5000, while 5000 stays when entry 98
    // is 9000.
    game.fake.Poke32(G::Member(3, G::kLevel), 100);
    game.fake.Poke32(G::LevelEntry(98), c.entry98);
    game.fake.Poke32(G::LevelEntry(99), c.entry99);
    HoldBelowLevel100(game.memory, game.game, LockTargetSlots(false, 3));
    EXPECT_EQ(game.fake.Peek32(G::Member(3, G::kLevel)), 99);
    EXPECT_EQ(game.fake.Peek32(G::LevelEntry(99)), c.after99);
    EXPECT_EQ(game.fake.Peek32(G::LevelEntry(98)), c.entry98);
  }
}

TEST_F(CharacterRulesTest, MembersBelowOneHundredKeepTheirLevelAndTheTable) {
  game.fake.Poke32(G::LevelEntry(98), 5000);
  game.fake.Poke32(G::LevelEntry(99), 9000);
  // The lock acts on exactly 100, so even 101 is left alone. The table is set up so that entry 99
  // would be lowered if the lock did act.
  for (int32_t level : {99, 101, 0}) {
    game.fake.Poke32(G::Member(0, G::kLevel), level);
    HoldBelowLevel100(game.memory, game.game, LockTargetSlots(true, 0));
  }
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(CharacterRulesTest, ValuesForOtherGroupsComeFromTheLeaderTheSwordAndTheBeads) {
  game.fake.Poke32(G::kLeaderIndex, 2);
  // The three floats lie four bytes apart and must come back in this order. Their values are exact
  // in binary, so they can be compared for equality.
  game.fake.PokeFloat(G::Actor(2, 0x9C), 12.5f);
  game.fake.PokeFloat(G::Actor(2, 0xA0), -3.0f);
  game.fake.PokeFloat(G::Actor(2, 0xA4), 800.25f);
  game.fake.Poke32(G::kMagicSwordAttack, 150);
  game.fake.Poke32(G::kMagicSwordSync, 30);
  for (uint8_t k = 0; k < 7; ++k) game.fake.Poke8(G::kSpiritBeads + k, k + 1);

  const auto leader = ReadLeaderPosition(game.memory, game.game);
  ASSERT_TRUE(leader.has_value());
  EXPECT_EQ(leader->actor, G::Actor(2, 0));
  EXPECT_EQ(leader->coordinates, G::Actor(2, 0x9C));
  EXPECT_EQ(leader->xyz, (std::array<float, 3>{12.5f, -3.0f, 800.25f}));
  const MagicSwordValues sword = ReadMagicSwordValues(game.memory, game.game);
  EXPECT_EQ(sword.attack, 150);
  EXPECT_EQ(sword.sync, 30);
  EXPECT_EQ(ReadSpiritBeads(game.memory, game.game), (std::array<uint8_t, 7>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(game.fake.writes().empty());
}

// The map page edits through the actor address it is given; a leader index that names no
// member must not hand it an address outside the actor records.
TEST_F(CharacterRulesTest, ALeaderIndexThatNamesNoMemberGivesNoLeaderPosition) {
  // -1 and 5 lie just outside the slots 0..4. The low byte of 0x100 is 0, so a check of that byte
  // alone would take it for member 0.
  for (int32_t leader : {-1, 5, 0x100}) {
    game.fake.Poke32(G::kLeaderIndex, leader);
    EXPECT_FALSE(ReadLeaderPosition(game.memory, game.game).has_value()) << leader;
  }
}

}  // namespace

/*
 * Runs the lock ticks directly on a fake game's memory, with no widgets or timer. Each test
 * prepares vitals, statuses or gauges, runs one or more ticks inside a single BattlePeriod, then
 * checks the resulting values and the addresses written. Ticks that share a period see each
 * other's results, so their order within a test can matter. Member ticks take their slots from a
 * target list, while enemy ticks go through slots 5 to 10 by themselves.
 */
#include "pages/battle/battle_locks.h"

#include <gtest/gtest.h>

#include <set>

#include "fake_battle_game.h"
#include "pages/battle/battle_period.h"
#include "pages/battle/battle_rules.h"

namespace {

using G = FakeBattleGame;

// Reduces the write log to its distinct start addresses, so tests can state where writes went but
// not how often. The log grows until ClearWrites, so a second period in one test needs that call
// for a clean result.
std::set<uint32_t> WrittenAddresses(const FakeGameMemory& fake) {
  std::set<uint32_t> addresses;
  for (const auto& write : fake.writes()) addresses.insert(write.address);
  return addresses;
}

class BattleLocksTest : public testing::Test {
 protected:
  // Members below their maxima, three living enemies (slots 5..7), slots 8..10 empty.
  void SetUp() override {
    for (int s = 0; s < 5; ++s) game.SetVitals(s, 100 + s, 500 + s, 50, 200, 40, 90);
    for (int s = 5; s < 8; ++s) game.SetVitals(s, 300, 300, 80, 80, 60, 60);
  }
  // One lock period, as the beat runs it.
  // Returns the number of reads the period made.
  template <typename Tick>
  int Period(Tick tick) {
    // The fake's counter keeps running, so the difference is taken, and it is taken from before
    // the period is built so that reads made by the constructor count too.
    const int before = game.fake.reads();
    // Built anew on each call, so values poked between two calls are seen by the second.
    BattlePeriod period(game.memory, game.game);
    tick(period);
    return game.fake.reads() - before;
  }

  FakeBattleGame game;
};

// With the selector on "敌人2" and all-members off, the member lock holds member 1 only.
TEST_F(BattleLocksTest, TheJingLockOnAnEnemyEntryHoldsTheFirstMember) {
  const std::vector<int> targets = MemberTargets(false, 6);
  // The chosen enemy is far below its maximum, so a lock that followed the selector there would
  // show up as a write to slot 6.
  game.SetVitals(6, 10, 300);
  Period([&](BattlePeriod& p) { HoldMemberVital(p, Vital::Jing, targets); });
  EXPECT_EQ(game.fake.Peek32(G::At(0, G::kJingNow)), 500);
  EXPECT_EQ(WrittenAddresses(game.fake), (std::set<uint32_t>{G::At(0, G::kJingNow)}));

  // Member 1 not in the party: nothing at all.
  game.fake.ClearWrites();
  // Puts member 1 well below the maximum of 500, so that only the absence from the party can
  // explain why nothing is written.
  game.fake.Poke32(G::At(0, G::kJingNow), 1);
  game.SetParty({1, 2, 3, 4});
  Period([&](BattlePeriod& p) { HoldMemberVital(p, Vital::Jing, targets); });
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(BattleLocksTest, AllMembersSkipsAnAbsentMemberAndWritesOnlyWhatDiffers) {
  game.SetParty({0, 1, 3, 4});
  // Slot 4 has full 精 but low 气, which lets the last check show that the 气 lock leaves the 精 field
  // alone.
  game.SetVitals(4, 200, 200, 10, 200);
  Period([&](BattlePeriod& p) { HoldMemberVital(p, Vital::Qi, MemberTargets(true, 0)); });
  for (int s : {0, 1, 3, 4}) EXPECT_EQ(game.fake.Peek32(G::At(s, G::kQiNow)), 200) << s;
  // Slot 2 is out of the party and keeps its starting 50, although it is below 200.
  EXPECT_EQ(game.fake.Peek32(G::At(2, G::kQiNow)), 50);
  EXPECT_EQ(WrittenAddresses(game.fake).count(G::At(2, G::kQiNow)), 0u);
  EXPECT_EQ(WrittenAddresses(game.fake).count(G::At(4, G::kJingNow)), 0u);
}

TEST_F(BattleLocksTest, EnemyHoldsWriteAllSixSlotsIncludingEmptyOnes) {
  game.fake.Poke32(G::At(9, G::kJingNow), 0);  // already at the hold value
  Period([&](BattlePeriod& p) { HoldEnemyVital(p, Vital::Jing, 0); });
  for (int s = 5; s < 11; ++s) EXPECT_EQ(game.fake.Peek32(G::At(s, G::kJingNow)), 0) << s;
  const std::set<uint32_t> written = WrittenAddresses(game.fake);
  // Slots 8 to 10 hold 0 already, and a value equal to the hold value isn't written again. Pokes
  // by the test don't enter the write log either.
  EXPECT_EQ(written, (std::set<uint32_t>{G::At(5, 0), G::At(6, 0), G::At(7, 0)}));
  for (int s = 0; s < 5; ++s) EXPECT_EQ(game.fake.Peek32(G::At(s, G::kJingNow)), 100 + s);

  // With -5 all six slots differ from the hold value, so this period shows that empty slots are
  // written too and that a negative value isn't clamped.
  Period([&](BattlePeriod& p) { HoldEnemyVital(p, Vital::Shen, -5); });
  for (int s = 5; s < 11; ++s) EXPECT_EQ(game.fake.Peek32(G::At(s, G::kShenNow)), -5) << s;
}

TEST_F(BattleLocksTest, BonusLocksRaiseOnlyValuesBelowTheLockValue) {
  // Three cases around a lock value of 100: 150 is above and stays, 99.5 is below and is raised,
  // and exactly 100 gets no write.
  game.fake.PokeFloat(G::BonusAt(0, 2), 150.0f);
  game.fake.PokeFloat(G::BonusAt(1, 2), 99.5f);
  game.fake.PokeFloat(G::BonusAt(2, 2), 100.0f);
  // Slot 3 is now absent, so its bonus stays at 0 even though that is below 100.
  game.SetParty({0, 1, 2});
  Period([&](BattlePeriod& p) { HoldBonusAtLeast(p, 2, 100, MemberTargets(true, 0)); });
  EXPECT_EQ(game.fake.PeekFloat(G::BonusAt(0, 2)), 150.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::BonusAt(1, 2)), 100.0f);
  EXPECT_EQ(WrittenAddresses(game.fake), (std::set<uint32_t>{G::BonusAt(1, 2)}));
  EXPECT_EQ(game.fake.PeekFloat(G::BonusAt(3, 2)), 0.0f);  // absent
}

TEST_F(BattleLocksTest, MemberStatusSwitchesSetOnlyOffStatusesWithTheirRounds) {
  game.SetStatus(0, 7, 1, 2);  // on: its rounds are left as they are
  game.SetStatus(1, 7, 3, 1);  // an odd flag: left alone
  // The switch takes a list of status numbers, so one function serves both single statuses and
  // whole classes.
  const int defenceUp[] = {7};
  Period([&](BattlePeriod& p) { SetMemberStatuses(p, defenceUp, 10, MemberTargets(true, 0)); });
  EXPECT_EQ(game.Peek16(G::Rounds(0, 7)), 2);
  EXPECT_EQ(game.fake.Peek8(G::Flag(1, 7)), 3);
  for (int s = 2; s < 5; ++s) {
    EXPECT_EQ(game.fake.Peek8(G::Flag(s, 7)), 1) << s;
    EXPECT_EQ(game.Peek16(G::Rounds(s, 7)), 10) << s;
  }
  // "武升" with all-members off and member 2 chosen reaches slot 1 only.
  game.fake.ClearWrites();
  const int attackUp[] = {5};
  Period([&](BattlePeriod& p) { SetMemberStatuses(p, attackUp, 4, MemberTargets(false, 1)); });
  EXPECT_EQ(WrittenAddresses(game.fake), (std::set<uint32_t>{G::Flag(1, 5), G::Rounds(1, 5)}));
}

TEST_F(BattleLocksTest, ClearingHarmLeavesConfusionAndFrenzy) {
  for (int s : HarmfulStatuses()) game.SetStatus(2, s, 1, 3);
  Period([&](BattlePeriod& p) { ClearMemberHarm(p, MemberTargets(false, 2)); });
  for (int s : HarmfulStatuses()) {
    // Statuses 17 and 18 are harmful but not clearable, so they keep flag 1 and rounds 3; the
    // other 15 drop to 0 and 0.
    const bool kept = s == 17 || s == 18;
    EXPECT_EQ(game.fake.Peek8(G::Flag(2, s)), kept ? 1 : 0) << s;
    EXPECT_EQ(game.Peek16(G::Rounds(2, s)), kept ? 3 : 0) << s;
  }
}

TEST_F(BattleLocksTest, EnemyStatusSwitchesSkipDeadAndEmptySlots) {
  // A current 精 of 0 is what marks an enemy as dead, and the empty slots look the same to the
  // ticks.
  game.fake.Poke32(G::At(6, G::kJingNow), 0);  // enemy 2 is dead
  for (int s : BeneficialStatuses()) {
    game.SetStatus(5, s, 1, 4);
    game.SetStatus(6, s, 1, 4);
  }
  Period([&](BattlePeriod& p) {
    // Both ticks run in one period and must agree on who is alive: slots 5 and 7 are changed, slot
    // 6 keeps its benefits and gains no harm.
    SetEnemyHarm(p, 10);
    ClearEnemyBenefits(p);
  });
  for (int s : HarmfulStatuses()) {
    EXPECT_EQ(game.fake.Peek8(G::Flag(5, s)), 1) << s;
    EXPECT_EQ(game.Peek16(G::Rounds(7, s)), 10) << s;
    EXPECT_EQ(game.fake.Peek8(G::Flag(6, s)), 0) << s;
    EXPECT_EQ(game.fake.Peek8(G::Flag(8, s)), 0) << s;
  }
  for (int s : BeneficialStatuses()) {
    EXPECT_EQ(game.fake.Peek8(G::Flag(5, s)), 0) << s;
    EXPECT_EQ(game.fake.Peek8(G::Flag(6, s)), 1) << s;
  }
  // Looks at each write instead of named fields, so a stray write anywhere in the dead enemy's
  // range or from slot 8 on fails. Each range starts 8 bytes before its record, so those bytes
  // count as part of it.
  for (const auto& write : game.fake.writes()) {
    EXPECT_FALSE(write.address >= G::Record(6) - 8 && write.address < G::Record(7) - 8);
    EXPECT_LT(write.address, G::Record(8) - 8);
  }
}

TEST_F(BattleLocksTest, AutoDeathRaisesEveryEnemyGaugeButGivesStatusesOnlyToTheLiving) {
  game.fake.Poke32(G::ActionGauge(5), 11600);  // already past: stays
  game.fake.Poke32(G::ActionGauge(6), 3000);
  Period([&](BattlePeriod& p) { AutoDeath(p, 10); });
  EXPECT_EQ(game.fake.Peek32(G::ActionGauge(5)), 11600);
  // 11499 is one below the 11500 at which a combatant is about to act. Slot 6 climbs from 3000,
  // and the empty slots 8 to 10 are raised as well.
  for (int s = 6; s < 11; ++s) EXPECT_EQ(game.fake.Peek32(G::ActionGauge(s)), 11499) << s;
  for (int s = 0; s < 5; ++s) EXPECT_EQ(game.fake.Peek32(G::ActionGauge(s)), 0) << s;
  EXPECT_EQ(game.fake.Peek8(G::Flag(7, 24)), 1);
  EXPECT_EQ(game.fake.Peek8(G::Flag(7, 23)), 1);
  // Slot 9 got the gauge but no status, because statuses are kept for enemies with 精 above 0.
  for (int s : HarmfulStatuses()) EXPECT_EQ(game.fake.Peek8(G::Flag(9, s)), 0) << s;
}

TEST_F(BattleLocksTest, GaugeSwitchesActOnTheirThresholds) {
  game.fake.Poke32(G::ActionGauge(0), 0);  // preparing a spell
  game.fake.Poke32(G::SpellGauge(0), 2000);
  game.fake.Poke32(G::ActionGauge(1), 600);    // waiting
  game.fake.Poke32(G::ActionGauge(2), 11500);  // about to act
  // 5001 and 5000 sit on either side of the threshold for holding enemy actions: the first is
  // reset to 0, the second stays, so the limit itself is not included.
  game.fake.Poke32(G::ActionGauge(5), 5001);
  game.fake.Poke32(G::ActionGauge(6), 5000);
  // An action gauge of 0 together with a filled spell gauge means a spell is being prepared. Slot
  // 7 matches and loses its 9000, while slot 8 has an action gauge of 1 and keeps it.
  game.fake.Poke32(G::ActionGauge(7), 0);
  game.fake.Poke32(G::SpellGauge(7), 9000);
  game.fake.Poke32(G::ActionGauge(8), 1);
  game.fake.Poke32(G::SpellGauge(8), 9000);
  Period([&](BattlePeriod& p) {
    // Member 0 is preparing a spell, so only its spell gauge jumps to 11500. Member 1 is waiting
    // at 600, so its action gauge jumps instead and its spell gauge stays 0.
    const std::vector<int> members = MemberTargets(true, 0);
    ActAtOnce(p, members);
    CastAtOnce(p, members);
    HoldEnemyActions(p);
    CancelEnemySpells(p);
  });
  EXPECT_EQ(game.fake.Peek32(G::ActionGauge(0)), 0);
  EXPECT_EQ(game.fake.Peek32(G::SpellGauge(0)), 11500);
  EXPECT_EQ(game.fake.Peek32(G::ActionGauge(1)), 11500);
  EXPECT_EQ(game.fake.Peek32(G::SpellGauge(1)), 0);
  EXPECT_EQ(game.fake.Peek32(G::ActionGauge(5)), 0);
  EXPECT_EQ(game.fake.Peek32(G::ActionGauge(6)), 5000);
  EXPECT_EQ(game.fake.Peek32(G::SpellGauge(7)), 0);
  EXPECT_EQ(game.fake.Peek32(G::SpellGauge(8)), 9000);
  const std::set<uint32_t> written = WrittenAddresses(game.fake);
  // Member 2 was at 11500 already, so no write is made for it.
  EXPECT_EQ(written.count(G::ActionGauge(2)), 0u);
}

TEST_F(BattleLocksTest, ShowingBossJingClearsOnlyAFlagOfOne) {
  game.fake.Poke8(G::At(5, G::kHiddenBar), 1);
  // A value other than 1 is left as found, so the test for the flag is equality and not just
  // non-zero.
  game.fake.Poke8(G::At(6, G::kHiddenBar), 2);
  Period([&](BattlePeriod& p) { ShowBossJing(p); });
  EXPECT_EQ(game.fake.Peek8(G::At(5, G::kHiddenBar)), 0);
  EXPECT_EQ(game.fake.Peek8(G::At(6, G::kHiddenBar)), 2);
  EXPECT_EQ(WrittenAddresses(game.fake), (std::set<uint32_t>{G::At(5, G::kHiddenBar)}));
}

TEST_F(BattleLocksTest, OutsideBattleNoTickWritesAnything) {
  game.SetInBattle(false);
  // Nine ticks run, several of which would write in battle: the enemy hold at 0, for one, would
  // change slots 5 to 7.
  const int reads = Period([&](BattlePeriod& p) {
    const std::vector<int> members = MemberTargets(true, 0);
    HoldMemberVital(p, Vital::Jing, members);
    HoldEnemyVital(p, Vital::Jing, 0);
    HoldBonusAtLeast(p, 0, 100, members);
    SetMemberStatuses(p, BeneficialStatuses(), 10, members);
    ClearMemberHarm(p, members);
    ActAtOnce(p, members);
    SetEnemyHarm(p, 10);
    AutoDeath(p, 10);
    ShowBossJing(p);
  });
  EXPECT_TRUE(game.fake.writes().empty());
  // The period asks once whether a battle is on and the ticks share the answer, so their number
  // doesn't add reads.
  EXPECT_EQ(reads, 1);  // the battle test alone
}

// All 33 locks in one period: each combatant record is read once, in one block, however many
// locks touch it; later locks see what earlier ones wrote.
TEST_F(BattleLocksTest, OnePeriodOfEveryLockReadsEachRecordOnce) {
  game.fake.Poke8(G::At(5, G::kHiddenBar), 1);
  // The 33 are 6 vital holds, 8 bonuses, 9 single benefits and the 10 switches after them. They
  // come to 17 reads in all, because records and gauges are kept for the length of the period.
  const int reads = Period([&](BattlePeriod& p) {
    const std::vector<int> members = MemberTargets(true, 0);
    for (Vital v : {Vital::Jing, Vital::Qi, Vital::Shen}) {
      HoldMemberVital(p, v, members);
      HoldEnemyVital(p, v, 0);
    }
    for (int b = 0; b < 8; ++b) HoldBonusAtLeast(p, b, 100, members);
    for (int s : BeneficialStatuses()) {
      // A list of one status stands for one single-status switch. The call with the full list
      // after the loop then finds these statuses on already.
      const int one[] = {s};
      SetMemberStatuses(p, one, 10, members);
    }
    SetMemberStatuses(p, BeneficialStatuses(), 10, members);
    ClearMemberHarm(p, members);
    ActAtOnce(p, members);
    CastAtOnce(p, members);
    ClearEnemyBenefits(p);
    SetEnemyHarm(p, 10);
    HoldEnemyActions(p);
    CancelEnemySpells(p);
    ShowBossJing(p);
    AutoDeath(p, 10);
  });
  // Mode, context, battle data, presence flags, 11 records, gauge table pointer and entries.
  EXPECT_EQ(reads, 3 + 1 + 11 + 2);
  // The enemy holds put every enemy at 精 0 first, so no enemy counts as living afterwards.
  for (int s : HarmfulStatuses()) EXPECT_EQ(game.fake.Peek8(G::Flag(5, s)), 0) << s;
  // Clearing this flag doesn't depend on the enemy being alive, so it works even after the hold at
  // 0.
  EXPECT_EQ(game.fake.Peek8(G::At(5, G::kHiddenBar)), 0);
  for (int s : BeneficialStatuses()) EXPECT_EQ(game.Peek16(G::Rounds(4, s)), 10) << s;
}

}  // namespace

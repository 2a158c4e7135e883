/*
 * Drives the battle page's group of widgets with real key and mouse events against a fake game,
 * then checks what the widgets show, what was written to memory and which sounds played. Each test
 * gets a fresh fake, recorders and group, tied together by one context. Edits and status clicks go
 * to the record fixed by the last refresh, so tests refresh before they type or click. Locks
 * instead act when the shared beat fires, and they read the selector and boxes at that moment.
 */
#include "pages/battle/battle_group.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "fake_battle_game.h"
#include "pages/battle/battle_lock_beat.h"
#include "pages/battle/player_bonus_group.h"
#include "pages/battle/quick_operations_group.h"
#include "pages/character/member_names.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

using G = FakeBattleGame;
using Sound = RecordingPromptSounds::Sound;

class BattleGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each slot gets its own numbers, so a value tells which slot it came from: 504 can only be
    // slot 4's maximum and 306 only slot 6's current value.
    for (int s = 0; s < 5; ++s) game.SetVitals(s, 100 + s, 500 + s, 50, 200, 40, 90);
    for (int s = 5; s < 8; ++s) game.SetVitals(s, 300 + s, 400, 80, 80, 60, 60);
    group.show();
    // A fatal failure in SetUp skips the test body, so no input is sent to a window that never
    // appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }

  // The item number is the index itself, unlike BattleValueBoxFields(), where item 1 sits at index
  // 0.
  ValueBox* Box(int item) { return group.valueBoxes().at(item); }
  // The list runs one ahead of the status numbers: status 3 is at index 4.
  QCheckBox* Status(int s) { return group.statusBoxes().at(s + 1); }
  // Selecting everything first makes the keys replace the old text. No Enter is sent, so the
  // checks that follow need the typing itself to cause the write.
  static void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Moves down only, one entry for each key press, so every step is a selection change of its own.
  // The entry must be between 0 and 10, since the loop ends only when the index reaches it.
  void Choose(int entry) {
    group.combatantSelector()->setFocus();
    while (group.combatantSelector()->currentIndex() < entry) {
      QTest::keyClick(group.combatantSelector(), Qt::Key_Down);
    }
  }
  // Lets the beat follow the toggles, then runs one lock period.
  void OnePeriod() {
    QCoreApplication::processEvents();
    // Fired by hand, so a test need not wait out the lock period.
    group.lockBeat().beat().fire();
  }

  // The order matters: the context is built from the three members above it and the group from the
  // context, and they are destroyed in reverse.
  FakeBattleGame game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  BattleGroup group{context};
};

TEST_F(BattleGroupTest, TheGroupStartsAsDesigned) {
  QComboBox* selector = group.combatantSelector();
  // Five members followed by six enemies. An entry's index is also its combatant slot, so entry 5
  // is the first enemy.
  ASSERT_EQ(selector->count(), 11);
  EXPECT_EQ(selector->itemText(0), MemberName(0));
  EXPECT_EQ(selector->itemText(4), MemberName(4));
  EXPECT_EQ(selector->itemText(5), QStringLiteral("敌人1"));
  EXPECT_EQ(selector->itemText(10), QStringLiteral("敌人6"));
  EXPECT_EQ(selector->currentIndex(), 0);
  EXPECT_EQ(group.statusRoundsBox()->text(), "5");
  EXPECT_EQ(group.enemyHoldBox()->text(), "0");
  EXPECT_TRUE(group.allMembersBox()->isChecked());
  EXPECT_TRUE(group.bonusGroup()->allMembersBox()->isChecked());
  EXPECT_TRUE(group.quickOperations()->allMembersBox()->isChecked());
  EXPECT_EQ(group.bonusGroup()->lockValueBox()->text(), "100");
  EXPECT_EQ(group.quickOperations()->roundsBox()->text(), "10");
  EXPECT_EQ(group.bonusGroup()->title(), QStringLiteral("战斗数据＝我方专有"));
  EXPECT_EQ(group.quickOperations()->title(), QStringLiteral("战斗数据＝快捷操作我方敌方"));
  for (int s = 0; s < 26; ++s)
    EXPECT_EQ(Status(s)->text().toStdString(), BattleStatuses()[s].label);
  // The bonus group's boxes are the same widgets as items 33 and up, so bonus 7 can be reached as
  // Box(40).
  EXPECT_EQ(group.bonusGroup()->valueBox(0), Box(33));
  EXPECT_EQ(Box(10)->accessibleName(), QStringLiteral("毒雷回合"));
  // Only check boxes that own a LockSwitch are counted; the status and all-members boxes have
  // none. A period of 0 means the lock is off.
  int locks = 0;
  for (auto* check : group.findChildren<QCheckBox*>()) {
    if (auto* lock = check->findChild<LockSwitch*>()) {
      ++locks;
      EXPECT_EQ(lock->period(), 0);
    }
  }
  EXPECT_EQ(locks, 33);
  EXPECT_EQ(group.lockBeat().beat().period(), 0);
}

TEST_F(BattleGroupTest, ARefreshShowsTheChosenCombatantAndWritesNothing) {
  game.SetStatus(6, 3, 1, 4);
  game.fake.PokeFloat(G::BonusAt(6, 7), 2.5f);
  Choose(6);
  EXPECT_EQ(sounds.played(), std::vector<Sound>(6, Sound::On));  // one for each step down
  group.refresh();
  EXPECT_EQ(group.selectedCombatant(), G::Record(6));
  EXPECT_EQ(Box(1)->text(), "306");
  EXPECT_EQ(Box(2)->text(), "400");
  // The rounds boxes start at item 7, so status 3 has item 7 + 3 = 10.
  EXPECT_EQ(Box(10)->text(), "4");
  EXPECT_TRUE(Status(3)->isChecked());
  EXPECT_FALSE(Status(4)->isChecked());
  EXPECT_EQ(Box(40)->text(), "2.5");
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(BattleGroupTest, OutsideBattleTheRefreshOnlyFeedsTheMiniGameHook) {
  int miniGames = 0, swords = 0;
  // The hook is called on each refresh, in battle or not, but the sword gauge has a value only in
  // battle.
  group.refreshHooks().miniGames = [&](const MiniGameReading& reading) {
    ++miniGames;
    if (reading.swordGauge) ++swords;
  };
  game.SetInBattle(false);
  group.refresh();
  EXPECT_EQ(miniGames, 1);
  EXPECT_EQ(swords, 0);
  EXPECT_FALSE(group.selectedCombatant());
  EXPECT_EQ(Box(1)->text(), "");
  game.SetInBattle(true);
  group.refresh();
  EXPECT_EQ(miniGames, 2);
  EXPECT_EQ(swords, 1);
  EXPECT_TRUE(game.fake.writes().empty());
}

// Edits go to the combatant of the last refresh in battle, and nowhere before one. Typed numbers
// are truncated toward zero and written in the field's own width.
TEST_F(BattleGroupTest, TypingWritesToTheRecordOfTheLastRefresh) {
  game.SetStatus(5, 3, 1, 0x7777);
  game.SetStatus(5, 4, 1, 0x5555);
  // No refresh has fixed a record yet, so the typed number has nowhere to go.
  Type(Box(1), "999");
  EXPECT_TRUE(game.fake.writes().empty());
  group.refresh();
  // Choosing an entry doesn't move the target by itself: the next edit still lands in slot 0, and
  // only the refresh after it switches to slot 5.
  Choose(5);
  Type(Box(2), "12.9");
  EXPECT_EQ(game.fake.Peek32(G::At(0, G::kJingTop)), 12);
  group.refresh();
  Type(Box(40), "2.5");
  // Bonuses are stored as floats, yet a typed 2.5 is cut to 2 like the other numbers.
  EXPECT_EQ(game.fake.PeekFloat(G::BonusAt(5, 7)), 2.0f);
  Type(Box(10), "70000");
  // 70000 is 0x11170, so the two-byte field keeps 0x1170, which is 4464. A four-byte write would
  // have spilled into the rounds of status 4.
  EXPECT_EQ(game.Peek16(G::Rounds(5, 3)), static_cast<int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(game.Peek16(G::Rounds(5, 4)), 0x5555);  // the neighbour stays
  // Text that holds no number counts as 0.
  Type(Box(1), "abc");
  EXPECT_EQ(game.fake.Peek32(G::At(5, G::kJingNow)), 0);
  // The record from the last refresh is still known, but leaving battle is enough to stop the
  // write.
  game.SetInBattle(false);
  game.fake.ClearWrites();
  Type(Box(1), "7");
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(BattleGroupTest, AStatusClickWritesItsFlagAndRoundsAndPlaysItsSound) {
  group.refresh();
  Type(group.statusRoundsBox(), "7.8");
  QTest::mouseClick(Status(3), Qt::LeftButton);
  EXPECT_EQ(game.fake.Peek8(G::Flag(0, 3)), 1);
  EXPECT_EQ(game.Peek16(G::Rounds(0, 3)), 7);
  EXPECT_TRUE(Status(3)->isChecked());
  // The click copies the typed text into the rounds box as it stands, while the record holds the
  // truncated 7.
  EXPECT_EQ(Box(10)->text(), "7.8");
  QTest::mouseClick(Status(3), Qt::LeftButton);
  EXPECT_EQ(game.fake.Peek8(G::Flag(0, 3)), 0);
  EXPECT_EQ(game.Peek16(G::Rounds(0, 3)), 0);
  EXPECT_FALSE(Status(3)->isChecked());
  EXPECT_EQ(Box(10)->text(), "0");
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));

  // Outside battle the click does nothing, and the box keeps showing the status as it was.
  game.SetInBattle(false);
  game.fake.ClearWrites();
  QTest::mouseClick(Status(3), Qt::LeftButton);
  EXPECT_FALSE(Status(3)->isChecked());
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(sounds.played().size(), 2u);
}

TEST_F(BattleGroupTest, LocksTickOnTheSharedBeat) {
  group.memberLock(Vital::Jing).checkBox()->click();
  EXPECT_EQ(group.memberLock(Vital::Jing).period(), 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(group.lockBeat().beat().period(), 500);
  // Here the real timer runs the lock. Slot 4 is the last member, so its reaching 504 also shows
  // that the lock covers more than the chosen member 0.
  EXPECT_TRUE(QTest::qWaitFor([&] { return game.fake.Peek32(G::At(4, G::kJingNow)) == 504; }));
  group.enemyHold(Vital::Qi).toggle();  // as a hotkey does
  // Typed after the lock was switched on: the hold value is read at each period, not once at the
  // toggle.
  Type(group.enemyHoldBox(), "3");
  OnePeriod();
  for (int s = 5; s < 11; ++s) EXPECT_EQ(game.fake.Peek32(G::At(s, G::kQiNow)), 3) << s;

  group.memberLock(Vital::Jing).toggle();
  group.enemyHold(Vital::Qi).toggle();
  QCoreApplication::processEvents();
  // The beat stops once no lock is running.
  EXPECT_EQ(group.lockBeat().beat().period(), 0);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On, Sound::Off, Sound::Off}));
}

TEST_F(BattleGroupTest, SubGroupSwitchesReadTheirOwnBoxesAndSwitches) {
  QuickOperationsGroup* quick = group.quickOperations();
  quick->allMembersBox()->click();  // off: the member shown in "人物"
  // No refresh follows, and the lock still acts on slot 2, because locks take the selector's entry
  // and not the last refreshed record.
  Choose(2);
  Type(quick->roundsBox(), "3");
  quick->lock(QuickOperation::AttackUp).checkBox()->click();
  group.bonusGroup()->bonusLock(1).toggle();
  Type(group.bonusGroup()->lockValueBox(), "50");
  OnePeriod();
  EXPECT_EQ(game.fake.Peek8(G::Flag(2, 5)), 1);
  EXPECT_EQ(game.Peek16(G::Rounds(2, 5)), 3);
  EXPECT_EQ(game.fake.Peek8(G::Flag(1, 5)), 0);
  // The bonus group's own all-members switch is still on, so turning off the one in quick
  // operations doesn't narrow this lock.
  for (int s = 0; s < 5; ++s) EXPECT_EQ(game.fake.PeekFloat(G::BonusAt(s, 1)), 50.0f) << s;
}

TEST_F(BattleGroupTest, NoCounterattackAndAutoDeathExcludeEachOther) {
  QuickOperationsGroup* quick = group.quickOperations();
  LockSwitch& autoDeath = quick->lock(QuickOperation::AutoDeath);
  LockSwitch& noCounter = quick->lock(QuickOperation::NoCounterattack);
  autoDeath.checkBox()->click();
  EXPECT_FALSE(noCounter.checkBox()->isEnabled());
  noCounter.toggle();  // a hotkey while the partner runs: nothing at all
  EXPECT_EQ(noCounter.period(), 0);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On}));
  OnePeriod();
  // Slot 10 is empty but its gauge is raised all the same, while the status goes to the living
  // slot 7 with the default 10 rounds.
  EXPECT_EQ(game.fake.Peek32(G::ActionGauge(10)), 11499);
  EXPECT_EQ(game.fake.Peek8(G::Flag(7, 24)), 1);
  EXPECT_EQ(game.Peek16(G::Rounds(7, 24)), 10);

  autoDeath.toggle();
  EXPECT_TRUE(noCounter.checkBox()->isEnabled());
  noCounter.checkBox()->click();
  EXPECT_EQ(noCounter.period(), 500);
  EXPECT_FALSE(autoDeath.checkBox()->isEnabled());
}

}  // namespace

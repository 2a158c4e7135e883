/*
 * Drives the miscellany group as a user would, with real Qt clicks and key presses, and checks
 * what reaches the fake game's memory. Data goes two ways: clicking, typing or moving a slider
 * writes to the game, while refresh reads the game and updates the widgets without writing. Some
 * widgets are left out of the refresh and keep the user's own state. The two locks repeat their
 * writes on a timer, so their tests wait in the event loop. Dialogue text follows its own path,
 * where a read must come before a save.
 */
#include "pages/misc/misc_group.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "fake_misc_game.h"
#include "recording_prompt_sounds.h"
#include "shell/lock_switch.h"
#include "shell/message_presenter.h"
#include "shell/value_box.h"

namespace {

using G = FakeMiscGame;
using Sound = RecordingPromptSounds::Sound;

// Drops every message, so no dialog can open and hold up a test.
class NoMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

class MiscGroupTest : public testing::Test {
 protected:
  // Simulated mouse and key events need a window that is really on screen, so a test does not
  // begin until the group is exposed.
  void SetUp() override {
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }
  // Selecting everything first makes the typed text replace the old value. The keys arrive one by
  // one, so a box that writes on each edit passes through 1 and 15 on the way to 150.
  static void Type(ValueBox* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // The order matters: the context is built from the four members before it and the group from the
  // context. Destruction runs in reverse, so the group goes first.
  G g;
  RecordingPromptSounds sounds;
  NoMessages messages;
  EditorContext context{g.memory, g.game, sounds, messages};
  MiscGroup group{context, nullptr};
};

TEST_F(MiscGroupTest, TheGroupHasItsControlsByTheirNames) {
  QStringList checks;
  for (auto* check : group.findChildren<QCheckBox*>()) checks << check->text();
  for (const char* caption :
       {"下雪", "下雨", "回魂", "幻境", "避邪", "退魔", "神眼", "精进", "诱敌", "锁定附加状态时间",
        "取消对话", "自由转动", "主菜单图标", "小地图", "对话框光标", ""}) {
    EXPECT_TRUE(checks.contains(QString::fromUtf8(caption))) << caption;
  }
  QStringList names;
  // Boxes and sliders carry no caption of their own, so they are looked up by accessible name.
  for (auto* widget : group.findChildren<QWidget*>()) names << widget->accessibleName();
  for (const char* name : {"音乐音量1", "音乐音量2", "音效音量1", "音效音量2", "当铺投资",
                           "等级上限1", "等级上限3", "物品数量上限2", "文本长度", "对话框 左距离",
                           "字幕距离 上距离", "对话框小叉 高度", "小地图 宽度", "小地图旁的开关"}) {
    EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
  }
  QStringList buttons;
  for (auto* button : group.findChildren<QPushButton*>()) buttons << button->text();
  EXPECT_TRUE(buttons.contains("读取当前对话"));
  EXPECT_TRUE(buttons.contains("保存"));
  // A period of 0 means the lock is off, which is how both must start.
  EXPECT_EQ(group.stateTimeLock().period(), 0);
  EXPECT_EQ(group.dialogCursorLock().period(), 0);
}

// The check mark follows the value written, not the click: a box that shows off while the game
// holds 1 is switched off by the click and stays unticked.
TEST_F(MiscGroupTest, ASwitchsMarkFollowsTheValueWritten) {
  QCheckBox* snow = group.switchBox(MiscSwitch::Snow);
  Click(snow);
  EXPECT_TRUE(snow->isChecked());
  EXPECT_EQ(g.fake.Peek8(G::kSnow), 1);
  // The game's byte changes without a refresh, so the box still shows off. The click has to invert
  // the byte in memory, not the mark on screen.
  g.fake.Poke8(G::kRain, 1);
  Click(group.switchBox(MiscSwitch::Rain));
  EXPECT_FALSE(group.switchBox(MiscSwitch::Rain)->isChecked());
  EXPECT_EQ(g.fake.Peek8(G::kRain), 0);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

// The switch is the fourth item effect byte. Turning it on also sets the effect time to 0.0, and
// turning it off sets it to 60.0.
TEST_F(MiscGroupTest, TurningZealOffEndsTheEffectTimeAndOnRestartsIt) {
  Click(group.switchBox(MiscSwitch::Zeal));
  EXPECT_EQ(g.fake.Peek8(G::kItemEffects + 3), 1);
  EXPECT_EQ(g.fake.PeekFloat(G::kEffectTime), 0.0f);
  Click(group.switchBox(MiscSwitch::Zeal));
  EXPECT_EQ(g.fake.Peek8(G::kItemEffects + 3), 0);
  EXPECT_EQ(g.fake.PeekFloat(G::kEffectTime), 60.0f);
}

// This box is inverted: it is ticked when the dialogue byte is 0. A byte of 2 is not 1, so the
// first click writes 1 and leaves the box unticked, and the second writes 0 and ticks it.
TEST_F(MiscGroupTest, ADialogueOnByteOfTwoIsTreatedAsOff) {
  g.fake.Poke8(G::kDialogueOn, 2);
  Click(group.skipDialogueBox());
  EXPECT_EQ(g.fake.Peek8(G::kDialogueOn), 1);
  EXPECT_FALSE(group.skipDialogueBox()->isChecked());
  Click(group.skipDialogueBox());
  EXPECT_EQ(g.fake.Peek8(G::kDialogueOn), 0);
  EXPECT_TRUE(group.skipDialogueBox()->isChecked());
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::Off, Sound::On}));
}

TEST_F(MiscGroupTest, TheMenuIconKeepsItsStateInItsCaption) {
  QCheckBox* icon = group.menuIconBox();
  Click(icon);
  EXPECT_EQ(icon->text(), kMenuIconOn);
  EXPECT_TRUE(icon->isChecked());
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconFlag), 1);
  Click(icon);
  EXPECT_EQ(icon->text(), kMenuIconOff);
  EXPECT_FALSE(icon->isChecked());
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconFlag), 0);
  // Switching off clears the flag alone. The code operand goes on pointing at the flag's address,
  // and the neighbouring value stays 1.
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconOperand), static_cast<int32_t>(G::kMenuIconFlag));
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconAux), 1);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

TEST_F(MiscGroupTest, TheStateTimeLockHoldsTheEffectTimeAtZero) {
  QCheckBox* box = group.stateTimeLock().checkBox();
  Click(box);
  EXPECT_EQ(group.stateTimeLock().period(), 500);
  EXPECT_TRUE(box->isChecked());
  // Plays the part of the game moving the time on while the lock is held.
  g.fake.PokeFloat(G::kEffectTime, 12.5f);
  // Within one period of the game's change the time is 0.0 again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.fake.PeekFloat(G::kEffectTime) == 0.0f; }, 1500));
  Click(box);
  EXPECT_EQ(group.stateTimeLock().period(), 0);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

TEST_F(MiscGroupTest, TheCursorLockZeroesTheCursorAndShowsIt) {
  // Four integers in a row from +0x110 get 50, 51, 52 and 53. The width is the third, hence the 52
  // expected in its box.
  for (uint32_t k = 0; k < 4; ++k) g.fake.Poke32(G::kDialogLayout + 0x110 + 4 * k, 50 + k);
  group.refresh();
  EXPECT_EQ(group.box(MiscBox::CursorWidth)->text(), "52");
  QCheckBox* box = group.dialogCursorLock().checkBox();
  Click(box);
  EXPECT_EQ(group.dialogCursorLock().period(), 500);
  EXPECT_TRUE(box->isChecked());  // the click's own mark
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.fake.Peek32(G::kDialogLayout + 0x11C) == 0; }, 1500));
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(g.fake.Peek32(G::kDialogLayout + 0x110 + 4 * k), 0);
  // The boxes show 0 without a call to refresh, so the lock updates them itself.
  for (MiscBox which : kCursorBoxes) EXPECT_EQ(group.box(which)->text(), "0");
  Click(box);
  EXPECT_EQ(group.dialogCursorLock().period(), 0);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

TEST_F(MiscGroupTest, ALevelLimitBoxWritesTheCodeByteAndTheRefreshShowsIt) {
  group.refresh();
  Type(group.box(MiscBox::LevelLimit2), "150");
  // The value is in the game's code as soon as the last digit is typed; no Enter or button is
  // needed.
  EXPECT_EQ(g.fake.Peek8(G::kLevelLimit2), 150);
  Type(group.box(MiscBox::ItemLimit2), "9999");
  EXPECT_EQ(g.fake.Peek32(G::kItemLimitWord), 9999);
  g.fake.Poke8(G::kLevelLimit1, 120);  // the game (or another tool) changes another limit
  g.fake.ClearWrites();
  group.refresh();
  // Filling the boxes from the game must not set off their own write path, or each refresh would
  // write back what it had just read.
  EXPECT_TRUE(g.fake.writes().empty());
  EXPECT_EQ(group.box(MiscBox::LevelLimit1)->text(), "120");
  EXPECT_EQ(group.box(MiscBox::LevelLimit2)->text(), "150");
  EXPECT_EQ(group.box(MiscBox::ItemLimit2)->text(), "9999");
}

TEST_F(MiscGroupTest, TypingIntoALayoutBoxShowsTheTypedValueOnTheNextRefresh) {
  group.refresh();
  Type(group.box(MiscBox::DialogTop), "321");
  EXPECT_EQ(g.fake.Peek32(G::kDialogLayout + 0x54), 321);
  Type(group.box(MiscBox::MiniMapHeight), "abc");  // not a number: 0
  // The mini map's fields are reached through pointers: the scene context, the holder at its
  // +0x24, then the screen layout, where the height is at +0x308.
  EXPECT_EQ(g.fake.Peek32(G::kScreenLayout + 0x308), 0);
  group.refresh();
  EXPECT_EQ(group.box(MiscBox::DialogTop)->text(), "321");
  EXPECT_EQ(group.box(MiscBox::MiniMapHeight)->text(), "0");
}

TEST_F(MiscGroupTest, ASliderWritesOnTheUsersMoveAndTheRefreshOnlyShows) {
  g.fake.Poke32(G::kMusic + 0x6C, 400);
  group.refresh();
  QSlider* music = group.slider(MiscSlider::Music1);
  // One slider step stands for 40 in the game, so 400 shows as 10. The key press below moves it to
  // 11 and writes 440.
  EXPECT_EQ(music->value(), 10);
  EXPECT_TRUE(g.fake.writes().empty());
  music->setFocus();
  QTest::keyClick(music, Qt::Key_Right);
  EXPECT_EQ(g.fake.Peek32(G::kMusic + 0x6C), 440);
  QSlider* effect = group.slider(MiscSlider::Effect2);
  effect->setFocus();
  QTest::keyClick(effect, Qt::Key_Right);
  // The effect volume is a float, and one step from the bottom is 0.02. The tolerant comparison
  // allows for rounding.
  EXPECT_FLOAT_EQ(g.fake.PeekFloat(G::kEffects + 0xD0), 0.02f);
}

// These controls keep what the user chose even when the game changes the values underneath, and
// the text box keeps unsaved typing. Revive at the end shows the contrast: its box does follow the
// game.
TEST_F(MiscGroupTest, TheRefreshLeavesTheUsersOwnSwitchesAndTheDialogueAlone) {
  Click(group.switchBox(MiscSwitch::FreeRotation));
  Click(group.menuIconBox());
  g.fake.Poke8(G::kDialogueOn, 1);
  Click(group.skipDialogueBox());
  group.dialogueText()->setPlainText("typed");
  // The game switches them back; the refresh does not show it.
  g.fake.Poke8(G::kFreeRotation, 0);
  g.fake.Poke32(G::kMenuIconFlag, 0);
  g.fake.Poke8(G::kDialogueOn, 1);
  group.refresh();
  EXPECT_TRUE(group.switchBox(MiscSwitch::FreeRotation)->isChecked());
  EXPECT_TRUE(group.menuIconBox()->isChecked());
  EXPECT_TRUE(group.skipDialogueBox()->isChecked());
  EXPECT_EQ(group.dialogueText()->toPlainText(), "typed");
  // The switches it does show follow the game.
  g.fake.Poke8(G::kRevive, 1);
  group.refresh();
  EXPECT_TRUE(group.switchBox(MiscSwitch::Revive)->isChecked());
}

// Finds a button by its caption, or gives nullptr when none has it.
QPushButton* DialogueButton(MiscGroup& group, const char* caption) {
  for (auto* button : group.findChildren<QPushButton*>()) {
    if (button->text() == QString::fromUtf8(caption)) return button;
  }
  return nullptr;
}

TEST_F(MiscGroupTest, TheDialogueSaveStaysInsideTheTextAsItWasReadAndSaysWhenItCuts) {
  QPushButton* read = DialogueButton(group, "读取当前对话");
  QPushButton* save = DialogueButton(group, "保存");
  ASSERT_TRUE(read && save);
  // The 17 bytes hold a zero after the 12 letters and then other data that a save must not reach.
  // The stated length of 99 is far too large on purpose.
  g.SetDialogue(std::string("Good morning\0kept", 17), 99);
  // Nothing read yet: there is no knowing how much the game's text may take.
  group.dialogueText()->setPlainText("Hello");
  Type(group.dialogueLengthBox(), "5");
  g.fake.ClearWrites();
  Click(save);
  EXPECT_TRUE(g.fake.writes().empty());

  Click(read);
  group.dialogueText()->setPlainText("Good morning to you all");
  Click(save);
  // The room is the 12 bytes up to the first zero, not the length of 99. The longer edit is cut to
  // "Good morning", and "kept" behind the zero is intact.
  EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, 18), std::string("Good morning\0kept\0", 18));
  EXPECT_FALSE(group.dialogueText()->toolTip().isEmpty());
  group.dialogueText()->setPlainText("Hi");
  Click(save);
  EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, 3), std::string("Hi\0", 3));
  // A save that fits takes away the notice left by the cut one.
  EXPECT_TRUE(group.dialogueText()->toolTip().isEmpty());
}

// The game moved on to a shorter line after the read: the old line's length would overrun it.
TEST_F(MiscGroupTest, ADialogueSaveAfterTheGameMovedOnWritesNothingAndSaysSo) {
  // Placed well past the first text, so either line can be checked without the other getting in
  // the way.
  constexpr uint32_t kShortLine = G::kDialogueText + 0x200;
  g.SetDialogue("A long line the player read", 27);
  Click(DialogueButton(group, "读取当前对话"));
  g.fake.PokeBytes(kShortLine, std::string("No\0next", 7));
  // Between read and save the game points to another line. That one has room for 2 bytes, whereas
  // 27 were read, so the save has to look at the current dialogue again before writing.
  g.fake.Poke32(G::kCurrentDialogue, static_cast<int32_t>(kShortLine));
  group.dialogueText()->setPlainText("A long line the player wrote");
  g.fake.ClearWrites();
  Click(DialogueButton(group, "保存"));
  EXPECT_TRUE(g.fake.writes().empty());
  EXPECT_EQ(g.fake.PeekBytes(kShortLine, 7), std::string("No\0next", 7));
  EXPECT_TRUE(group.dialogueText()->toolTip().contains(QStringLiteral("没有保存")))
      << group.dialogueText()->toolTip().toStdString();
}

TEST_F(MiscGroupTest, AnUnchangedDialogueSavesTheBytesItWasReadFrom) {
  // The text box hands back lines separated by a bare newline, so text rebuilt from it would lose
  // the carriage returns. An unedited dialogue must therefore be saved from the bytes that were
  // read.
  const std::string text = "Line one\r\nLine two\r\n";
  g.SetDialogue(text, static_cast<int32_t>(text.size()));
  Click(DialogueButton(group, "读取当前对话"));
  g.fake.ClearWrites();
  Click(DialogueButton(group, "保存"));
  // Needed because a save that did nothing would leave the same bytes in place and pass the next
  // check.
  ASSERT_FALSE(g.fake.writes().empty());
  EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, text.size() + 1), text + '\0');
}

TEST_F(MiscGroupTest, ALengthOfFiveSavesOnlyTheFirstFiveBytesOfTheEditedText) {
  g.SetDialogue("Good morning", 12);
  QPushButton* read = nullptr;
  QPushButton* save = nullptr;
  for (auto* button : group.findChildren<QPushButton*>()) {
    if (button->text() == "读取当前对话") read = button;
    if (button->text() == "保存") save = button;
  }
  ASSERT_TRUE(read && save);
  Click(read);
  EXPECT_EQ(group.dialogueText()->toPlainText(), "Good morning");
  EXPECT_EQ(group.dialogueLengthBox()->text(), "12");
  group.dialogueText()->setPlainText("Hello world");
  Type(group.dialogueLengthBox(), "5");
  // Typing a length changes nothing in the game; it takes effect only with the save.
  EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, 13), std::string("Good morning\0", 13));
  Click(save);
  // Five bytes and a closing zero replace the first six, and the rest of the old line, "orning",
  // stays behind them.
  EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, 13), std::string("Hello\0orning\0", 13));
  // The length box limits the save only. The game's own length field keeps its 12.
  EXPECT_EQ(g.fake.Peek32(G::kDialogueLength), 12);
  EXPECT_TRUE(sounds.played().empty());
}

}  // namespace

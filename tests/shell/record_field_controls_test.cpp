/*
 * Exercises RecordFieldControls, which turns a table of RecordField rows into widgets, fills them
 * from a record in game memory and writes a field back when the user edits its widget. The fixture
 * calls build, setRecord and setSpan in that order; after that readAndLoad carries values to the
 * widgets, and key events, clicks and activated signals carry them back. Tests compare the widgets
 * with the bytes in the fake memory and with the sounds played. The row numbers of the table are
 * the handles used to reach a widget.
 */
#include "shell/record_field_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "recording_prompt_sounds.h"
#include "shell/gbk_text.h"
#include "shell/message_presenter.h"
#include "shell/value_box.h"

namespace {

namespace rf = record_field;
using rf::Kind;
using Sound = RecordingPromptSounds::Sound;

constexpr int32_t kPid = 77;
constexpr uint32_t kRecord = 0xA38E38;

constexpr const char* kRanges[] = {"我单", "我全", "敌单"};
constexpr const char* kStateActions[] = {"无", "加", "解"};
// The ids are deliberately not in order, so an entry's index cannot be mistaken for its id: entry
// 2 is id 104 and entry 3 is id 102.
constexpr rf::DataEntry kParticipants[] = {{"无", 0}, {"甲", 101}, {"乙", 104}, {"丙", 102}};
constexpr const char* kRaiseLower[] = {"无", "升", "降"};

// The two flags are neighbouring bytes handled as one 16-bit number, low byte first. Entry 1
// stores 1, bytes 01 00; entry 2 stores 256, bytes 00 01; entry 0 clears both.
int32_t FlagPairStored(int entry) {
  return entry == 2 ? 256 : entry;
}
// The way back: 0 and 1 are their own entries, and 256 - 254 gives entry 2.
int FlagPairEntry(int32_t stored, const RecordBytes&) {
  return stored < 201 ? stored : stored - 254;
}
// Tells where the linked number lives for the chosen entry: two bytes at 0x80 for entry 1 and two
// at 0x82 for entry 2. Any other entry means four zero bytes from 0x80, which covers both numbers.
rf::LinkedTarget RaiseLowerPlace(int entry) {
  using A = rf::LinkedTarget::Action;
  if (entry == 1) return {A::Number, 0x80, 2};
  if (entry == 2) return {A::Number, 0x82, 2};
  return {A::WriteZero, 0x80, 4};
}

// These are indexes into kTable, so the order here and the order of the rows there must change
// together.
enum Row {
  kName,
  kCode,
  kParticipant,
  kRange,
  kState,
  kMember,
  kDescription,
  kAmount,
  kPoison,
  kRaise,
  kProbability,
  kRowCount,
};
// Offsets count from the record's address. The last row stores nothing at its own offset, because
// RaiseLowerPlace supplies the address. It and the 武 row name each other in link: the selector
// resets the box, and the box takes its place from the selector's entry. Where a caption is empty
// or not distinctive, name gives the row the name it is looked up by.
constexpr RecordField kTable[] = {
    {.caption = "名称",
     .offset = 0,
     .kind = Kind::Text,
     .text = {.maxBytes = 10, .afterTerminator = 0xA0}},
    {.caption = "代码", .offset = 0x20, .kind = Kind::Number, .readOnly = true},
    {.caption = "参与人物",
     .offset = 0x24,
     .kind = Kind::Data,
     .name = "参与人物1",
     .dataEntries = kParticipants},
    {.caption = "范围", .offset = 0x30, .kind = Kind::Index, .width = 1, .entries = kRanges},
    {.caption = "定",
     .offset = 0x32,
     .kind = Kind::Index,
     .width = 2,
     .entries = kStateActions,
     .entriesAfterCaption = true},
    {.caption = "成员一", .offset = 0x34, .kind = Kind::Toggle, .width = 1},
    {.caption = "说明",
     .offset = 0x40,
     .kind = Kind::Text,
     .multiLine = true,
     .text = {.maxBytes = 20, .afterTerminator = 0}},
    {.caption = "精",
     .offset = 0x60,
     .kind = Kind::Number,
     .width = 2,
     .sound = rf::Sound::On,
     .section = 1},
    {.caption = "中毒",
     .offset = 0x70,
     .kind = Kind::Flags,
     .width = 1,
     .entries = kStateActions,
     .count = 2},
    {.caption = "武",
     .offset = 0x78,
     .kind = Kind::Index,
     .width = 2,
     .codec = {FlagPairStored, FlagPairEntry},
     .entries = kRaiseLower,
     .link = kProbability},
    {.caption = "",
     .offset = 0,
     .kind = Kind::Linked,
     .name = "武概率",
     .link = kRaise,
     .place = RaiseLowerPlace},
};
// Catches a row added on one side only; two rows swapped in the table would still pass.
static_assert(std::size(kTable) == kRowCount);

// The order of the members matters: context refers to the objects above it, and controls needs
// both the context and the two parent widgets, so controls comes last and is destroyed before
// them.
class RecordFieldControlsTest : public testing::Test {
 protected:
  // The span is as long as the mapping, 0x278 bytes, so reading the record as one block ends
  // exactly at the last mapped byte.
  void SetUp() override {
    fake.Map(kRecord, 0x278);
    game.gamePid = kPid;
    controls.build({&page, &hidden});
    controls.setRecord(kRecord);
    controls.setSpan({0, 0x278});
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  }

  void Load() { controls.readAndLoad(kRecord); }
  // What the user does to replace a box's text; key events carry Chinese text as an input
  // method would hand it over.
  static void Type(QWidget* box, const QString& text) {
    box->setFocus();
    // Only a line edit has its old text selected and thus replaced. In a multi-line box the
    // characters go in at the cursor, which the line break test uses to append.
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    for (const QChar c : text) {
      // The key code is 0 and the character travels in the event's text. Each character is an
      // event of its own, so a box that writes on every change writes once per character.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  // A user's choice: the selector's activated signal, as a click on an entry gives it.
  void Choose(int row, int entry) {
    // Qt does not emit activated when the index is set from code, so the signal is sent by hand,
    // after the selector already shows the new entry.
    controls.selector(row)->setCurrentIndex(entry);
    emit controls.selector(row)->activated(entry);
  }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
  RecordingPromptSounds sounds;
  DialogMessagePresenter messages;
  EditorContext context{memory, game, sounds, messages};
  QWidget page;
  QWidget hidden;
  RecordFieldControls controls{kTable, context};
};

TEST_F(RecordFieldControlsTest, EveryControlIsNamedByItsCaption) {
  EXPECT_EQ(controls.label(kCode)->text(), QStringLiteral("代码"));
  EXPECT_EQ(controls.label(kCode)->buddy(), controls.box(kCode));
  EXPECT_TRUE(controls.box(kCode)->isReadOnly());
  EXPECT_EQ(controls.check(kMember)->text(), QStringLiteral("成员一"));
  // A check box carries the caption itself, so no separate label is made for it.
  EXPECT_EQ(controls.label(kMember), nullptr);
  // This row's name differs from its caption, and the lookup goes by the name.
  EXPECT_EQ(controls.rowNamed(QStringLiteral("参与人物1")), kParticipant);
  EXPECT_EQ(controls.selector(kParticipant)->accessibleDescription(), QStringLiteral("参与人物1"));
  EXPECT_EQ(controls.rowNamed(QStringLiteral("武概率")), kProbability);
  EXPECT_NE(controls.textArea(kDescription), nullptr);
  // The row's section is 1, which selects the second of the two parents passed to build.
  EXPECT_EQ(controls.box(kAmount)->parentWidget(), &hidden);
  // With entriesAfterCaption the caption 定 is put in front of every entry, so 解 is shown as 定解.
  EXPECT_EQ(controls.selector(kState)->itemText(2), QStringLiteral("定解"));
  EXPECT_EQ(controls.selector(kParticipant)->itemData(3).toInt(), 102);

  // The toggle row has no name of its own, so its new caption is also the name it is found by from
  // now on.
  controls.setCaption(kMember, QStringLiteral("石头"));
  EXPECT_EQ(controls.check(kMember)->text(), QStringLiteral("石头"));
  EXPECT_EQ(controls.rowNamed(QStringLiteral("石头")), kMember);
}

TEST_F(RecordFieldControlsTest, LoadingShowsEveryFieldAndWritesNothing) {
  fake.PokeBytes(kRecord, std::string("\xCC\xFA\xBD\xA3\0", 5));
  fake.Poke32(kRecord + 0x20, 9001);
  fake.Poke32(kRecord + 0x24, 102);
  fake.Poke8(kRecord + 0x30, 2);
  fake.Poke8(kRecord + 0x32, 1);
  // Any value but 0 ticks this box, so 3 does as well as 1.
  fake.Poke8(kRecord + 0x34, 3);
  fake.PokeBytes(kRecord + 0x40, QStringToGbk(QStringLiteral("说明文字")));
  fake.PokeBytes(kRecord + 0x60, std::string("\x9C\xFF", 2));  // -100
  // The second of the two flag bytes is set, which selects entry 1.
  fake.PokeBytes(kRecord + 0x70, std::string("\0\x01", 2));
  fake.PokeBytes(kRecord + 0x78, std::string("\0\x01", 2));  // 256: lowered
  // The 武 selector loads as entry 2, so its linked box must read the two bytes at 0x82, where 0x2A
  // is 42, and not those at 0x80.
  fake.PokeBytes(kRecord + 0x82, std::string("\x2A\0", 2));
  const int readsBefore = fake.reads();
  Load();

  EXPECT_TRUE(fake.writes().empty());
  EXPECT_TRUE(sounds.played().empty());
  // The linked number is taken from the same block as its selector, so following the link costs no
  // further read.
  EXPECT_EQ(fake.reads(), readsBefore + 1) << "one block read for the whole record";
  EXPECT_EQ(controls.box(kName)->text(), QStringLiteral("铁剑"));
  EXPECT_EQ(controls.box(kCode)->text(), QStringLiteral("9001"));
  EXPECT_EQ(controls.selector(kParticipant)->currentIndex(), 3);
  EXPECT_EQ(controls.selector(kRange)->currentIndex(), 2);
  EXPECT_EQ(controls.selector(kState)->currentIndex(), 1);
  EXPECT_TRUE(controls.check(kMember)->isChecked());
  EXPECT_EQ(controls.textArea(kDescription)->toPlainText(), QStringLiteral("说明文字"));
  EXPECT_EQ(controls.box(kAmount)->text(), QStringLiteral("-100"));
  EXPECT_EQ(controls.selector(kPoison)->currentIndex(), 1);
  EXPECT_EQ(controls.selector(kRaise)->currentIndex(), 2);
  EXPECT_EQ(controls.box(kProbability)->text(), QStringLiteral("42"));
}

TEST_F(RecordFieldControlsTest, AnIdWithoutEntryKeepsTheSelectionAndAnIndexOutsideShowsNone) {
  // Id 104 is entry 2, neither the first entry nor an empty selection, so it can be seen to
  // survive the unknown id 555.
  fake.Poke32(kRecord + 0x24, 104);
  Load();
  ASSERT_EQ(controls.selector(kParticipant)->currentIndex(), 2);
  fake.Poke32(kRecord + 0x24, 555);
  fake.Poke8(kRecord + 0x30, 9);
  Load();
  EXPECT_EQ(controls.selector(kParticipant)->currentIndex(), 2);
  EXPECT_EQ(controls.selector(kRange)->currentIndex(), -1);
}

TEST_F(RecordFieldControlsTest, EditsWriteTheirFieldAndPlayAsTheRowSays) {
  Load();
  // The field is two bytes wide, so 70000, which is 0x11170, keeps its low 16 bits 0x1170, stored
  // as 70 11. The box writes after every character; the bytes checked are those of the last write.
  Type(controls.box(kAmount), QStringLiteral("70000"));
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x60, 2), std::string("\x70\x11", 2));
  EXPECT_EQ(sounds.played().size(), 5u) << "Sound::On: every typed character plays";
  sounds.Clear();

  // A data row stores the id of the chosen entry, here 104, while the index rows below store the
  // entry's number.
  Choose(kParticipant, 2);
  EXPECT_EQ(fake.Peek32(kRecord + 0x24), 104);
  Choose(kRange, 1);
  EXPECT_EQ(fake.Peek8(kRecord + 0x30), 1);
  Choose(kState, 2);
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x32, 2), std::string("\x02\0", 2));
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On, Sound::On}));
  sounds.Clear();

  // The byte becomes 5 behind the unticked box. The click goes by memory: 5 counts as set, so 0 is
  // written and the box ends unticked, although the click alone would have ticked it. The second
  // click stores 1; the 5 does not come back.
  fake.Poke8(kRecord + 0x34, 5);
  controls.check(kMember)->click();
  EXPECT_EQ(fake.Peek8(kRecord + 0x34), 0);
  EXPECT_FALSE(controls.check(kMember)->isChecked());
  controls.check(kMember)->click();
  EXPECT_EQ(fake.Peek8(kRecord + 0x34), 1);
  EXPECT_TRUE(controls.check(kMember)->isChecked());
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::Off, Sound::On}));
}

TEST_F(RecordFieldControlsTest, TextEditsAreCutTerminatedAndReported) {
  QString reported;
  // Called with the text as it was stored, after the cut, whereas the box keeps the longer text.
  // Later keystrokes overwrite reported, so it ends with the last write.
  controls.textWritten = [&](int row, const QString& text) {
    if (row == kName) reported = text;
  };
  Type(controls.box(kName), QStringLiteral("一二三四五六"));  // 12 bytes: cut to 10
  // Five characters of two bytes fill the ten allowed bytes. The zero and the 0xA0 follow at
  // offsets 10 and 11, so the field needs two bytes beyond maxBytes.
  EXPECT_EQ(fake.PeekBytes(kRecord, 12),
            QStringToGbk(QStringLiteral("一二三四五")) + std::string("\0\xA0", 2));
  EXPECT_EQ(reported, QStringLiteral("一二三四五"));
  EXPECT_EQ(controls.box(kName)->text(), QStringLiteral("一二三四五六"))
      << "the box keeps what was typed";

  Type(controls.textArea(kDescription), QStringLiteral("ab"));
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x40, 4), std::string("ab\0\0", 4));
  EXPECT_TRUE(sounds.played().empty());
}

TEST_F(RecordFieldControlsTest, AMultiLineBoxWritesBackTheLineBreaksItLoaded) {
  // The box shows every break alike; the game's text has a lone LF, then CR LF.
  const std::string loaded = QStringToGbk(QStringLiteral("一\n二\r\n三"));
  fake.PokeBytes(kRecord + 0x40, loaded);
  Load();
  QPlainTextEdit* area = controls.textArea(kDescription);
  // Setting the same text again would cause no change signal, so the write is requested directly.
  // The box's plain text has the same break everywhere; the original kinds must be put back from
  // what was loaded.
  controls.applyText(kDescription, area->toPlainText());  // the text written back unchanged
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x40, loaded.size() + 1), loaded + '\0');

  area->moveCursor(QTextCursor::End);
  QTest::keyClick(area, Qt::Key_Return);  // a new line gets the last break the text used
  Type(area, QStringLiteral("四"));
  // The new break adds two bytes and the new character two more. With the zero that makes five
  // beyond the loaded nine, still within the limit of 20.
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x40, loaded.size() + 5),
            loaded + QStringToGbk(QStringLiteral("\r\n四")) + '\0');
}

TEST_F(RecordFieldControlsTest, AChoiceResetsItsLinkedBoxWhichWritesWhereTheChoicePoints) {
  fake.PokeBytes(kRecord + 0x80, std::string("\x11\0\x22\0", 4));
  Choose(kRaise, 1);
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x78, 2), std::string("\x01\0", 2));
  EXPECT_EQ(controls.box(kProbability)->text(), QStringLiteral("0"));
  // Choosing entry 1 resets only the number it points to, at 0x80; the 0x22 of the other entry at
  // 0x82 is left alone.
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x80, 4), std::string("\0\0\x22\0", 4));
  Type(controls.box(kProbability), QStringLiteral("33"));
  // 33 is 0x21, written to the place of entry 1, which is still selected.
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x80, 4), std::string("\x21\0\x22\0", 4));
  Choose(kRaise, 0);
  EXPECT_EQ(fake.Peek32(kRecord + 0x80), 0) << "none: zero over both";

  // Flags: none clears the flags.
  fake.PokeBytes(kRecord + 0x70, std::string("\x01\x01", 2));
  // The row counts two flags, so entries 0 and 1 are flags and entry 2 means none.
  Choose(kPoison, 2);
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x70, 2), std::string("\0\0", 2));
}

TEST_F(RecordFieldControlsTest, AGuardKeepsAControlFromWriting) {
  // Asked with the row number before a write. The three characters typed into the name are held
  // back, which leaves the click on the check box as the single write.
  controls.mayWrite = [](int row) { return row != kName; };
  Type(controls.box(kName), QStringLiteral("abc"));
  controls.check(kMember)->click();
  EXPECT_EQ(fake.writes().size(), 1u);
  EXPECT_EQ(fake.writes()[0].address, kRecord + 0x34);
}

// A float holding a whole number is typed as a number box is (truncated) and shown to seven
// digits; a plain float keeps its fraction and nine digits. Rows built unplaced are named and
// write as placed ones do, and stay out of the container's layout.
TEST_F(RecordFieldControlsTest, AWholeNumberFloatIsTypedAsANumberAndShownToSevenDigits) {
  constexpr RecordField kFloats[] = {
      {.offset = 0x100, .kind = Kind::Float, .name = "整数", .wholeNumber = true},
      {.offset = 0x104, .kind = Kind::Float, .name = "小数"},
  };
  RecordFieldControls floats(kFloats, context);
  QWidget* whole = floats.buildUnplaced(0, &page);
  ASSERT_EQ(whole, floats.box(0));
  ASSERT_NE(floats.buildUnplaced(1, &page), nullptr);
  // The table has two rows, so index 2 is past its end and yields null instead of a widget.
  EXPECT_EQ(floats.buildUnplaced(2, &page), nullptr);
  EXPECT_EQ(whole->parent(), &page);
  EXPECT_EQ(page.layout()->indexOf(whole), -1);
  EXPECT_EQ(whole->accessibleName(), QStringLiteral("整数"));

  fake.PokeFloat(kRecord + 0x100, 1234567.5f);
  fake.PokeFloat(kRecord + 0x104, 1234567.5f);
  floats.setRecord(kRecord);
  // Eight bytes from offset 0x100 cover exactly the two floats.
  floats.load(RecordBytes::Read(memory, kPid, kRecord, 0x100, 8));
  // At seven digits 1234567.5 is rounded to 1234568; the nine digits of the plain float are enough
  // to show the half.
  EXPECT_EQ(floats.box(0)->text(), QStringLiteral("1234568"));
  EXPECT_EQ(floats.box(1)->text(), QStringLiteral("1234567.5"));
  // Truncation goes toward zero, so -2.9 is stored as -2 and not as -3.
  Type(floats.box(0), QStringLiteral("-2.9"));
  Type(floats.box(1), QStringLiteral("2.5"));
  EXPECT_EQ(fake.PeekFloat(kRecord + 0x100), -2.0f);
  EXPECT_EQ(fake.PeekFloat(kRecord + 0x104), 2.5f);
}

TEST_F(RecordFieldControlsTest, WithoutAGameLoadingShowsFallbacksAndEditsFailQuietly) {
  game.gamePid = 0;
  Load();
  EXPECT_EQ(controls.box(kCode)->text(), QStringLiteral("-1"));
  EXPECT_EQ(controls.box(kName)->text(), QString());
  // When the read fails the flags count as unset, which selects the none entry, index 2 for two
  // flags, and not an empty selection.
  EXPECT_EQ(controls.selector(kPoison)->currentIndex(), 2);
  Type(controls.box(kAmount), QStringLiteral("5"));
  Choose(kRange, 0);
  EXPECT_TRUE(fake.writes().empty());
}

}  // namespace

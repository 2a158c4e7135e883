/*
 * Tests what is particular to the combo page: its selectors, its attribute pairs, its description
 * and its name that leaves the list caption alone. The fixture maps the ten combo records in a
 * fake game and shows the page's list group, which also holds the fields. Tests poke a record and
 * choose its row to check loading, or choose a row first and then pick and type to check the bytes
 * written. Controls are reached by row number, and the matching bytes by offset from the record's
 * address.
 */
#include "pages/skills/combo_params_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "link/game_watcher.h"
#include "pages/character/member_names.h"
#include "record_page_fixture.h"
#include "shell/gbk_text.h"
#include "shell/value_box.h"

namespace {

namespace r = combo_row;
namespace f = combo_field;
using Sound = RecordingPromptSounds::Sound;

constexpr uint32_t kTable = 0xA38E38;
constexpr int32_t kPid = 66;

// The row of a participant's first selector, with participants counted from 0. The next three rows
// are that participant's position, weapon and condition.
int Participant(int row) {
  return r::kFirstParticipantRow + r::kPerParticipantRow * row;
}

class ComboParamsTest : public testing::Test, protected RecordPageGame {
 protected:
  // The page is a member and already exists here, before the pid and table address are set, so it
  // must look them up when a row is chosen.
  void SetUp() override {
    fake.Map(kTable, kComboRecordCount * kComboRecordStride);
    game.gamePid = kPid;
    game.table.comboTable = kTable;
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
  }
  static uint32_t Record(int k) { return kTable + static_cast<uint32_t>(k) * kComboRecordStride; }
  RecordFieldControls& C() { return group.fields()->controls(); }
  // Loads a record and then forgets its writes and sounds, so that later checks on them count from
  // this point.
  void Choose(int k) {
    group.list()->setCurrentRow(k);
    fake.ClearWrites();
    sounds.Clear();
  }
  void Pick(int row, int entry) { PickEntry(C().selector(row), entry); }
  static void Type(QWidget* box, const QString& text) { TypeInto(box, text); }

  // Must stay declared before `group`, which refers to the list group that this member owns.
  RecordPage page = MakeRecordPage(ComboParamsDescriptor(), context, Catalogs());
  RecordListGroup& group = *page.list;
};

TEST_F(ComboParamsTest, TheListStartsWithTheCatalogsComboNames) {
  ASSERT_EQ(group.list()->count(), 10);
  for (int k = 0; k < 10; ++k) {
    // The combos are entries 212 to 221 of the skill catalog, so row k shows entry 212 + k.
    EXPECT_EQ(group.list()->item(k)->text(), Catalogs().skillCatalog().entry(212 + k).name);
  }
  QComboBox* participant = C().selector(Participant(0));
  ASSERT_EQ(participant->count(), 6);
  EXPECT_EQ(participant->itemText(5), MemberName(4));
  // The item data is the number stored in the record, not the entry's position: entry 5 stores
  // 102.
  EXPECT_EQ(participant->itemData(5).toInt(), 102);
  EXPECT_EQ(C().selector(Participant(0) + 3)->count(), 29);
  EXPECT_EQ(C().selector(Participant(0) + 3)->itemText(23), QStringLiteral("频死"));
  EXPECT_EQ(C().selector(r::kRange)->count(), 6);
  EXPECT_EQ(C().selector(r::kTrigger)->count(), 188);
  EXPECT_TRUE(group.section(kComboHiddenSection)->isHidden());
}

TEST_F(ComboParamsTest, LoadingShowsTheRecordAndWritesNothing) {
  const uint32_t a = Record(4);
  fake.PokeBytes(a, QStringToGbk(QStringLiteral("双龙合璧")));
  fake.Poke32(a + f::kCode, 3105);
  fake.Poke32(a + f::kParticipants, 102);
  fake.Poke32(a + f::kParticipants + 4, 555);  // an NPC's role: no entry
  fake.Poke8(a + f::kPositions + 1, 2);
  fake.Poke32(a + f::kTrigger, Catalogs().skills()->idAt(12));
  fake.Poke8(a + f::kWeapons + 3, 7);
  // The condition selector stores no plain index throughout: -1 is its entry 28, while 27 is entry
  // 27.
  fake.Poke32(a + f::kConditions, -1);
  fake.Poke32(a + f::kConditions + 4, 27);
  fake.PokeBytes(a + f::kDescription, QStringToGbk(QStringLiteral("合力一击")));
  fake.Poke8(a + f::kRange, 2);
  // Attribute 11 has a one-byte kind at +11 and a two-byte amount at +22. On the page the pair
  // takes rows 22 and 23 after the first attribute row.
  fake.Poke8(a + f::kAmountKinds + 11, 1);
  fake.PokeBytes(a + f::kAmounts + 22, std::string("\x64\0", 2));
  // Gives the selector a known entry before the load, to show that 555 leaves it alone. Unlike
  // Pick, setCurrentIndex does not emit activated.
  C().selector(Participant(1))->setCurrentIndex(3);
  const int readsBefore = fake.reads();
  group.list()->setCurrentRow(4);

  EXPECT_TRUE(fake.writes().empty());
  EXPECT_EQ(fake.reads(), readsBefore + 1);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  // Record 4 starts 4 * 632 = 2528 (0x9E0) bytes after 0xA38E38, which gives A39818.
  EXPECT_EQ(group.addressBox()->text(), QStringLiteral("A39818"));
  EXPECT_EQ(C().box(r::kName)->text(), QStringLiteral("双龙合璧"));
  EXPECT_EQ(C().box(r::kCode)->text(), QStringLiteral("3105"));
  EXPECT_EQ(C().selector(Participant(0))->currentIndex(), 5) << "102 is member 5";
  EXPECT_EQ(C().selector(Participant(1))->currentIndex(), 3) << "no entry: left as it was";
  EXPECT_EQ(C().selector(Participant(1) + 1)->currentText(), QStringLiteral("火"));
  EXPECT_EQ(C().selector(r::kTrigger)->currentIndex(), 12);
  EXPECT_EQ(C().selector(Participant(3) + 2)->currentText(), QStringLiteral("镰"));
  EXPECT_EQ(C().selector(Participant(0) + 3)->currentText(), QStringLiteral("无"));
  EXPECT_EQ(C().selector(Participant(1) + 3)->currentText(), QStringLiteral("任意"));
  EXPECT_EQ(C().textArea(r::kDescription)->toPlainText(), QStringLiteral("合力一击"));
  EXPECT_EQ(C().selector(r::kRange)->currentText(), QStringLiteral("敌单"));
  EXPECT_EQ(C().selector(r::kFirstAttribute + 22)->currentIndex(), 1);
  EXPECT_EQ(C().box(r::kFirstAttribute + 23)->text(), QStringLiteral("100"));
}

TEST_F(ComboParamsTest, EveryControlWritesAndPlaysTheBoxesToo) {
  const uint32_t a = Record(2);
  Choose(2);
  // The number's four bytes in the machine's own order, which is little-endian on x86, like the
  // game's.
  const auto le32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  struct PickCase {
    int row;
    int entry;
    int32_t offset;
    std::string bytes;
  };
  // The rows run in order on one record. A zero is expected only where an earlier row wrote
  // something else, so untouched memory cannot pass for a written zero.
  const PickCase picks[] = {
      {Participant(2), 2, f::kParticipants + 8, le32(104)},
      {Participant(2), 0, f::kParticipants + 8, le32(0)},
      {Participant(3) + 1, 2, f::kPositions + 3, "\x02"},  // 火
      {Participant(3) + 1, 0, f::kPositions + 3, std::string(1, '\0')},
      {Participant(0) + 2, 5, f::kWeapons, "\x05"},
      {Participant(1) + 3, 28, f::kConditions + 4, le32(-1)},  // 无
      {Participant(1) + 3, 27, f::kConditions + 4, le32(27)},  // 任意
      {Participant(1) + 3, 0, f::kConditions + 4, le32(0)},
      {r::kRange, 2, f::kRange, "\x02"},  // "敌单" is 2 here
      {r::kTrigger, 30, f::kTrigger, le32(Catalogs().skills()->idAt(30))},
      {r::kFirstAttribute + 2 * 5, 3, f::kAmountKinds + 5, "\x03"},
  };
  for (const PickCase& c : picks) {
    sounds.Clear();
    Pick(c.row, c.entry);
    // The length of `bytes` is also the width compared: one byte for a position, weapon, range or
    // kind, four for the rest.
    EXPECT_EQ(fake.PeekBytes(a + static_cast<uint32_t>(c.offset), c.bytes.size()), c.bytes)
        << c.row << " " << c.entry;
    EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  }
  sounds.Clear();
  Type(C().box(r::kFirstAttribute + 1), QStringLiteral("-5"));
  // The amount is a signed 16-bit number, so -5 is 0xFFFB, stored as FB FF.
  EXPECT_EQ(fake.PeekBytes(a + f::kAmounts, 2), std::string("\xFB\xFF", 2));
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On})) << "one per keystroke";
  Type(C().box(r::kFirstAttribute + 2 * 11 + 1), QStringLiteral("9"));  // hidden 土 writes too
  EXPECT_EQ(fake.PeekBytes(a + f::kAmounts + 22, 2), std::string("\x09\0", 2));
}

TEST_F(ComboParamsTest, NameAndDescriptionAreCutSilentlyAndTheListKeepsItsCaption) {
  const uint32_t a = Record(1);
  // Filled with letters and no ending zero, so the check below can see where the write stops.
  fake.PokeBytes(a, std::string(24, 'n'));
  Choose(1);
  const QString caption = group.list()->item(1)->text();
  Type(C().box(r::kName), QStringLiteral("abcdefghijklmnopqrstuvwxy"));  // 25 bytes
  // Of the 25 letters 20 are kept, two zeros follow, and byte 22 still holds the old 'n'.
  EXPECT_EQ(fake.PeekBytes(a, 23), std::string("abcdefghijklmnopqrst\0\0", 22) + "n");
  EXPECT_EQ(group.list()->item(1)->text(), caption);
  Type(C().textArea(r::kDescription), QString(60, QChar(u'击')));  // 120 bytes
  // The 60 characters take 120 bytes in GBK. Zeros at 100 and 101 mean that at most the first 50
  // are kept.
  EXPECT_EQ(fake.PeekBytes(a + f::kDescription + 100, 2), std::string("\0\0", 2));
  // Typing a name or description is silent, unlike typing an amount.
  EXPECT_TRUE(sounds.played().empty());

  // Reading the names is what brings the stored, shortened name into the row.
  group.readNamesButton()->click();
  EXPECT_EQ(group.list()->item(1)->text(), QStringLiteral("abcdefghijklmnopqrst"));
}

TEST_F(ComboParamsTest, ALongNameIsNotRewrittenByALoad) {
  fake.PokeBytes(Record(0), std::string(30, 'L'));
  Choose(0);
  EXPECT_TRUE(fake.writes().empty());
  // All 30 letters are still there, although the name box keeps no more than 20 bytes: showing a
  // shortened name must not store it.
  EXPECT_EQ(fake.PeekBytes(Record(0), 30), std::string(30, 'L'));
}

}  // namespace

/*
 * Runs the skill parameters page, a record list beside an editor, against a mapped table of skill
 * records. Choosing a list row loads that record into the editor's controls, and using a control
 * writes its field back to the chosen record. The tests compare both directions byte by byte,
 * along with the number of reads and writes and the sounds. They also pin down how numbers and
 * texts are cut to fit their fields.
 */
#include "pages/skills/skill_params_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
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

namespace r = skill_row;
namespace f = skill_field;
using Sound = RecordingPromptSounds::Sound;

constexpr uint32_t kTable = 0x99F934;
constexpr int32_t kPid = 55;

// The fake memory, context and recorders come from RecordPageGame, a base class, so they exist
// before the page that is built on them.
class SkillParamsTest : public testing::Test, protected RecordPageGame {
 protected:
  void SetUp() override {
    // The id of record 0 lies before the table's first name.
    fake.Map(kTable - 0x100, kSkillRecordCount * kSkillRecordStride + 0x200);
    game.gamePid = kPid;
    // The page finds its records through this address, so it must be set before a row is chosen.
    game.table.skillTable = kTable;
    reader.show();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  }
  // The addition is unsigned, so a field offset below zero, such as that of the id, wraps round to
  // the lower address as intended.
  static uint32_t Record(int k) { return kTable + static_cast<uint32_t>(k) * kSkillRecordStride; }
  RecordFieldControls& C() { return editor.controls(); }
  // Loading a record plays a sound of its own. The records are emptied after the load, so a test
  // that uses this sees just what its own gestures cause.
  void Choose(int k) {
    reader.list()->setCurrentRow(k);
    fake.ClearWrites();
    sounds.Clear();
  }
  void Pick(int row, int entry) { PickEntry(C().selector(row), entry); }
  static void Type(QWidget* box, const QString& text) { TypeInto(box, text); }

  RecordPage page = MakeRecordPage(SkillParamsDescriptor(), context, Catalogs());
  // These references point into page, so they have to be declared after it.
  RecordListGroup& reader = *page.list;
  RecordEditGroup& editor = *page.edit;
};

TEST_F(SkillParamsTest, ThePageStartsWithTheSkillListAndItsFixedEntries) {
  EXPECT_EQ(reader.list()->count(), 187);
  EXPECT_EQ(reader.list()->item(0)->data(Qt::UserRole).toInt(), Catalogs().skillList()->idAt(0));
  EXPECT_EQ(reader.searchBox()->text(), QStringLiteral("技能名称"));
  EXPECT_EQ(C().selector(r::kSpecial)->count(), 13);
  EXPECT_EQ(C().selector(r::kSpecial)->itemText(0), QStringLiteral("通常模式"));
  EXPECT_EQ(C().selector(r::kRange)->count(), 7);
  EXPECT_EQ(C().selector(r::kFirstState + 13)->itemText(0), QStringLiteral("定无"));
  // There is one entry more than there are skills: the last, 187, stands for no next skill and is
  // stored as id 0.
  EXPECT_EQ(C().selector(r::kNextSkill)->count(), 188);
  EXPECT_EQ(C().selector(r::kNextOwnLevel)->itemText(4), QStringLiteral("4级"));
  for (int m = 0; m < 5; ++m) EXPECT_EQ(C().check(r::kFirstMember + m)->text(), MemberName(m));
  EXPECT_TRUE(editor.section(kSkillHiddenSection)->isHidden());
  // Each attribute takes two rows, the kind selector at 2 * i and the amount box at 2 * i + 1.
  // This is the amount of attribute 8, which sits in the hidden section.
  EXPECT_EQ(C().box(r::kFirstAttribute + 2 * 8 + 1)->parentWidget(),
            editor.section(kSkillHiddenSection));
}

TEST_F(SkillParamsTest, LoadingARecordShowsEveryFieldInOneReadAndWritesNothing) {
  const uint32_t a = Record(7);
  fake.Poke32(a + f::kId, 1207);
  fake.PokeBytes(a + f::kName, QStringToGbk(QStringLiteral("烈火诀")));
  fake.PokeBytes(a + f::kDescription, QStringToGbk(QStringLiteral("火之术")));
  fake.Poke8(a + f::kUsableBy + 2, 7);
  fake.Poke8(a + f::kRange, 3);
  fake.Poke8(a + f::kSpecial, 31);
  fake.Poke8(a + f::kAmountKinds + 10, 3);
  // Amounts are signed 16-bit values in little-endian order, two bytes apart, so attribute 10 lies
  // at + 20. The bytes 18 FC form 0xFC18, or 64536, which is -1000 once 65536 is taken off.
  fake.PokeBytes(a + f::kAmounts + 20, std::string("\x18\xFC", 2));  // 雷 -1000
  fake.PokeBytes(a + f::kStateActions + 2 * 24, std::string("\x02\0", 2));
  fake.Poke32(a + f::kJingCost, 70000);
  fake.Poke32(a + f::kMoneyCost, 12);
  fake.Poke8(a + f::kUsesForLevel2 + 2, 90);
  fake.Poke8(a + f::kNextMemberLevel, 33);
  fake.Poke8(a + f::kNextOwnLevel, 4);
  fake.Poke32(a + f::kNextSkill, Catalogs().skills()->idAt(8));
  // The dual rules are stored as parallel arrays rather than as records. For the second rule the
  // 4-byte ids lie at + 4 and the single-byte levels at + 1.
  fake.Poke32(a + f::kDualResults + 4, Catalogs().skills()->idAt(150));
  fake.Poke32(a + f::kDualPartners + 4, Catalogs().skills()->idAt(20));
  fake.Poke8(a + f::kDualPartnerLevels + 1, 2);
  fake.Poke8(a + f::kDualOwnLevels + 1, 3);
  fake.Poke8(a + f::kDualMemberLevels + 1, 45);
  const int readsBefore = fake.reads();
  // The row is set directly instead of through Choose, which would empty the records that the
  // checks below rely on.
  reader.list()->setCurrentRow(7);

  EXPECT_TRUE(fake.writes().empty());
  // The whole record arrives in one read, so all fields shown belong to the same moment.
  EXPECT_EQ(fake.reads(), readsBefore + 1);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  EXPECT_EQ(editor.currentRecord(), a);
  EXPECT_EQ(reader.addressBox()->text(), QString::fromStdString(IntToHex(static_cast<int32_t>(a))));
  EXPECT_EQ(C().box(r::kId)->text(), QStringLiteral("1207"));
  EXPECT_EQ(C().box(r::kName)->text(), QStringLiteral("烈火诀"));
  EXPECT_EQ(C().textArea(r::kDescription)->toPlainText(), QStringLiteral("火之术"));
  EXPECT_TRUE(C().check(r::kFirstMember + 2)->isChecked());
  EXPECT_FALSE(C().check(r::kFirstMember)->isChecked());
  EXPECT_EQ(C().selector(r::kRange)->currentIndex(), 3);
  EXPECT_EQ(C().selector(r::kSpecial)->currentIndex(), 12) << "31 is the last entry";
  EXPECT_EQ(C().selector(r::kFirstAttribute + 20)->currentIndex(), 3);
  EXPECT_EQ(C().box(r::kFirstAttribute + 21)->text(), QStringLiteral("-1000"));
  EXPECT_EQ(C().selector(r::kFirstState + 24)->currentText(), QStringLiteral("死亡解"));
  EXPECT_EQ(C().box(r::kJingCost)->text(), QStringLiteral("70000"));
  EXPECT_EQ(C().box(r::kMoneyCost)->text(), QStringLiteral("12"));
  EXPECT_EQ(C().box(r::kUsesForLevel2 + 2)->text(), QStringLiteral("90"));
  EXPECT_EQ(C().box(r::kNextMemberLevel)->text(), QStringLiteral("33"));
  EXPECT_EQ(C().selector(r::kNextOwnLevel)->currentIndex(), 4);
  EXPECT_EQ(C().selector(r::kNextSkill)->currentIndex(), 8);
  const int rule2 = r::kFirstDual + r::kDualRowCount;
  EXPECT_EQ(C().selector(rule2)->currentIndex(), 3);            // own level
  EXPECT_EQ(C().box(rule2 + 1)->text(), QStringLiteral("45"));  // member level
  EXPECT_EQ(C().selector(rule2 + 2)->currentIndex(), 20);       // partner
  EXPECT_EQ(C().selector(rule2 + 3)->currentIndex(), 2);        // partner level
  EXPECT_EQ(C().selector(rule2 + 4)->currentIndex(), 150);      // result
}

TEST_F(SkillParamsTest, ASpecialCodeWithoutEntryKeepsTheSelection) {
  fake.Poke8(Record(1) + f::kSpecial, 25);
  fake.Poke8(Record(2) + f::kSpecial, 2);
  Choose(1);
  EXPECT_EQ(C().selector(r::kSpecial)->currentText(), QStringLiteral("特殊25"));
  Choose(2);
  EXPECT_EQ(C().selector(r::kSpecial)->currentIndex(), 6);
}

TEST_F(SkillParamsTest, EveryControlWritesItsFieldAndSelectorsPlay) {
  const uint32_t a = Record(9);
  Choose(9);
  struct PickCase {
    int row;
    int entry;
    int32_t offset;
    std::string bytes;
  };
  const int rule3 = r::kFirstDual + 2 * r::kDualRowCount;
  const auto id = [](int entry) { return Catalogs().skills()->idAt(entry); };
  // Copies the integer's own bytes, which gives the order in which the game's memory holds it on a
  // little-endian machine.
  const auto le32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // Bytes that contain a zero are built with an explicit length. From a plain literal the string
  // would stop at the zero, and the comparison would cover too few bytes. Several entries are
  // stored as their index, while the special mode stores its item data, so entry 4 gives 18.
  const PickCase picks[] = {
      {r::kRange, 3, f::kRange, "\x03"},  // the second "敌单" is 3, not 0
      {r::kRange, 0, f::kRange, std::string(1, '\0')},
      {r::kSpecial, 4, f::kSpecial, "\x12"},  // item data 18
      {r::kFirstAttribute + 2 * 11, 2, f::kAmountKinds + 11, "\x02"},
      {r::kFirstState + 13, 1, f::kStateActions + 26, std::string("\x01\0", 2)},
      {r::kNextOwnLevel, 2, f::kNextOwnLevel, "\x02"},
      {r::kNextSkill, 187, f::kNextSkill, le32(0)},
      {r::kNextSkill, 5, f::kNextSkill, le32(id(5))},
      {rule3, 4, f::kDualOwnLevels + 2, "\x04"},
      {rule3 + 2, 11, f::kDualPartners + 8, le32(id(11))},
      {rule3 + 3, 1, f::kDualPartnerLevels + 2, "\x01"},
      {rule3 + 4, 100, f::kDualResults + 8, le32(id(100))},
  };
  for (const PickCase& c : picks) {
    sounds.Clear();
    Pick(c.row, c.entry);
    EXPECT_EQ(fake.PeekBytes(a + static_cast<uint32_t>(c.offset), c.bytes.size()), c.bytes)
        << c.row;
    EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On}) << c.row;
  }

  sounds.Clear();
  Type(C().box(r::kJingCost), QStringLiteral("70000"));
  EXPECT_EQ(fake.Peek32(a + f::kJingCost), 70000);
  // The fraction is dropped towards zero: -12.9 becomes -12, or 0xFFF4, stored as F4 FF.
  Type(C().box(r::kFirstAttribute + 1), QStringLiteral("-12.9"));
  EXPECT_EQ(fake.PeekBytes(a + f::kAmounts, 2), std::string("\xF4\xFF", 2));  // -12
  Type(C().box(r::kUsesForLevel2), QStringLiteral("300"));
  // A number too big for its byte keeps its low eight bits: 300 is 0x12C, so 0x2C or 44 is stored.
  // It is not clamped.
  EXPECT_EQ(fake.Peek8(a + f::kUsesForLevel2), 300 & 0xFF);
  Type(C().box(rule3 + 1), QStringLiteral("x"));
  EXPECT_EQ(fake.Peek8(a + f::kDualMemberLevels + 2), 0);
  EXPECT_TRUE(sounds.played().empty()) << "boxes write silently";

  // A member byte of 5 is inverted to 0, and the box follows the value written.
  fake.Poke8(a + f::kUsableBy + 4, 5);
  C().check(r::kFirstMember + 4)->click();
  EXPECT_EQ(fake.Peek8(a + f::kUsableBy + 4), 0);
  EXPECT_FALSE(C().check(r::kFirstMember + 4)->isChecked());
  C().check(r::kFirstMember + 4)->click();
  EXPECT_EQ(fake.Peek8(a + f::kUsableBy + 4), 1);
  // The member box plays the same sound for both clicks, even though the first one switched the
  // member off.
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(SkillParamsTest, TheNameIsCutToTenBytesTerminatedTwiceAndShownInItsRow) {
  const uint32_t a = Record(4);
  // The filler shows how far the write reaches. Five characters take 10 bytes, two zeros follow at
  // 10 and 11, and the q at 12 must survive.
  fake.PokeBytes(a, std::string(16, 'q'));
  Choose(4);
  Type(C().box(r::kName), QStringLiteral("一二三四五六"));  // 12 bytes
  EXPECT_EQ(fake.PeekBytes(a, 13),
            QStringToGbk(QStringLiteral("一二三四五")) + std::string("\0\0", 2) + "q");
  EXPECT_EQ(reader.list()->item(4)->text(), QStringLiteral("一二三四五"));

  Type(C().box(r::kName), QStringLiteral(" abcd "));
  // Spaces around the name are removed before it is stored, and the list row shows the trimmed
  // text too.
  EXPECT_EQ(fake.PeekBytes(a, 6), std::string("abcd\0\0", 6));
  EXPECT_EQ(reader.list()->item(4)->text(), QStringLiteral("abcd"));

  // Without a chosen row the name box writes nothing.
  reader.list()->setCurrentRow(-1);
  fake.ClearWrites();
  Type(C().box(r::kName), QStringLiteral("zz"));
  EXPECT_TRUE(fake.writes().empty());
}

TEST_F(SkillParamsTest, TheDescriptionKeepsA0AfterItsTerminator) {
  const uint32_t a = Record(4);
  Choose(4);
  // Each character takes two bytes, so the cut at 108 leaves 54 whole characters. The zero then
  // lies at 108 and the A0 byte at 109.
  const QString text(60, QChar(u'术'));  // 120 bytes: cut to 108
  Type(C().textArea(r::kDescription), text);
  EXPECT_EQ(fake.PeekBytes(a + 0x20, 108), QStringToGbk(QString(54, QChar(u'术'))));
  EXPECT_EQ(fake.PeekBytes(a + 0x20 + 108, 2), std::string("\0\xA0", 2));
  Type(C().textArea(r::kDescription), QString());
  // Every keystroke wrote; an n-byte text leaves 0xA0 at 0x20 + n + 1.
}

TEST_F(SkillParamsTest, LongTextsAreShownButNotRewrittenOnLoad) {
  const uint32_t a = Record(3);
  // The 32 letters and digits fill the space up to the description at 0x20 without a terminator,
  // so the name read from here runs on into it. For that reason only the first 32 characters are
  // compared at the end.
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 bytes, runs on
  fake.PokeBytes(a, longName);
  fake.PokeBytes(a + 0x20, std::string(200, 'd'));
  // The snapshot is what proves that the load left the record alone, because Choose empties the
  // write record after loading.
  const std::string before = fake.PeekBytes(a, 0x100);
  Choose(3);
  EXPECT_TRUE(fake.writes().empty());
  EXPECT_EQ(fake.PeekBytes(a, 0x100), before);
  EXPECT_EQ(C().box(r::kName)->text().left(32), QString::fromLatin1(longName.c_str()));
}

}  // namespace

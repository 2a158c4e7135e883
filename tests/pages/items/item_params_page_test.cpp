/*
 * Runs the item parameter page through its real widgets against a fake block of game memory. A
 * test puts bytes into a record, selects that record's row in the list, and then checks what the
 * controls show or which bytes an edit left behind. The list half and the edit half come from one
 * page, and selecting a row is what gives the edit half the record that later edits write to. The
 * bytes must therefore be in place before the row is chosen. The write and sound logs are emptied
 * at each choice, so later counts cover that read and the edits after it.
 */
#include "pages/items/item_params_page.h"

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

namespace r = item_row;
namespace f = item_field;
using Sound = RecordingPromptSounds::Sound;

constexpr uint32_t kTable = 0x9D73B8;
constexpr int32_t kPid = 31;

class ItemParamsGroupTest : public testing::Test, protected RecordPageGame {
 protected:
  // The game process and table address are set before any row is chosen, because a read needs
  // both. The wait for exposure comes last: key presses and focus need a window that is really on
  // screen, and a failed assertion here keeps the test body from running.
  void SetUp() override {
    fake.Map(kTable, kItemRecordCount * kItemRecordStride + 0x100);
    game.gamePid = kPid;
    game.table.itemTable = kTable;
    reader.show();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  }
  // Rows lie back to back, 800 bytes apart. Row 5 starts 4000 (0xFA0) bytes after 0x9D73B8, at
  // 0x9D8358, the address the page is expected to show for it.
  static uint32_t Record(int r) { return kTable + static_cast<uint32_t>(r) * kItemRecordStride; }
  RecordFieldControls& C() { return editor.controls(); }

  // A record of the given type at row r, chosen in the list the way the user does.
  void Choose(int r) {
    // Both logs are cleared before the selection, so the read's own sound stays in the log and
    // counts as the first one. QListWidget reports a change only when the current row differs, so
    // choosing the row that is already current reads nothing again.
    fake.ClearWrites();
    sounds.Clear();
    reader.list()->setCurrentRow(r);
  }
  void PokeType(int r, int type) { fake.Poke8(Record(r) + f::kType, static_cast<uint8_t>(type)); }
  void Pick(int row, int entry) { PickEntry(C().selector(row), entry); }
  static void Type(QWidget* box, const QString& text) { TypeInto(box, text); }
  // isHidden gives the section's own hidden state. isVisible would also depend on the parents, so
  // a section meant to be shown could count as missing just because its window is not up.
  bool Shown(ItemSection section) { return !editor.section(section)->isHidden(); }

  // The page has to be declared before the two references below it. Members are initialised in
  // declaration order, and both references bind to objects reached through the page.
  RecordPage page = MakeRecordPage(ItemParamsDescriptor(), context, Catalogs());
  RecordListGroup& reader = *page.list;
  RecordEditGroup& editor = *page.edit;
};

TEST_F(ItemParamsGroupTest, TheListStartsWithTheCatalogAndTheMembersNameTheirBoxes) {
  EXPECT_EQ(reader.list()->count(), 408);
  EXPECT_EQ(reader.list()->item(0)->text(), Catalogs().items()->nameAt(0));
  EXPECT_EQ(reader.searchBox()->text(), QStringLiteral("物品名称"));
  for (int m = 0; m < 5; ++m) EXPECT_EQ(C().check(r::kFirstUser + m)->text(), MemberName(m));
  EXPECT_EQ(C().selector(r::kType)->count(), 12);
  // The twelve statuses take entries 0 to 11, so the entry for no status is the one after them,
  // not entry 0.
  EXPECT_EQ(C().selector(r::kStatus)->itemText(12), QStringLiteral("无"));
  EXPECT_EQ(C().selector(r::kFirstCondition)->itemText(0), QStringLiteral("风毒无"));
  EXPECT_EQ(C().selector(r::kModel)->count(), 408);
  EXPECT_EQ(C().selector(r::kRecipeAddend)->count(), 408);
}

TEST_F(ItemParamsGroupTest, ReadingARecordFillsEveryControlAndWritesNothing) {
  // Record 5 gets a different value in nearly every field, so a control bound to a wrong offset
  // would show a wrong number or entry. Fields left alone, such as the status flags, check the
  // display of unset data.
  const uint32_t a = Record(5);
  fake.Poke32(a + f::kId, 11203);
  fake.PokeBytes(a + f::kName, QStringToGbk(QStringLiteral("青锋剑")));
  fake.PokeBytes(a + f::kDescription, QStringToGbk(QStringLiteral("一把好剑")));
  fake.Poke32(a + f::kPrice, 1200);
  PokeType(5, 11);
  fake.Poke8(a + f::kWeaponKind, 2);
  fake.Poke8(a + f::kUsableBy + 1, 1);
  fake.Poke8(a + f::kElements + 4, 1);
  fake.Poke32(a + f::kValue, 77);
  // A weapon's codes start at 21, so 24 selects entry 24 - 21 = 3, the last of the four entries
  // the selector holds for type 11.
  fake.Poke8(a + f::kSpecial, 24);
  fake.Poke8(a + f::kRange, 3);
  // Kinds are single bytes and amounts are int16, so the fourth attribute has its kind at +3 and
  // its amount at +6. On the page each attribute takes two controls, which puts its box at 3 * 2 =
  // 6 and its kind selector at 7.
  fake.Poke8(a + f::kAmountKinds + 3, 1);
  fake.PokeBytes(a + f::kAmounts + 6, std::string("\x2C\x01", 2));   // 武 300
  fake.Poke8(a + f::kPoisonFlags + 2, 1);                            // 水毒
  fake.PokeBytes(a + f::kConditions + 4, std::string("\x0F\0", 2));  // its chance 15
  // Raised and lowered share one little-endian int16: bytes 01 00 are 1 for raised, 00 01 are 256
  // for lowered. The explicit length is needed because a string built from the literal alone would
  // end at the leading zero byte and poke nothing.
  fake.PokeBytes(a + f::kChangeFlags, std::string("\0\x01", 2));     // 武: lowered (256)
  fake.PokeBytes(a + 0x2C8, std::string("\x21\0", 2));               // lower chance 33
  fake.PokeBytes(a + f::kCombo, std::string("\x03\0", 2));
  Choose(5);

  // Filling boxes and selectors from code can set off the same change signals as a user's edit. An
  // empty log shows that the page does not write the values it has just read back to the game.
  EXPECT_TRUE(fake.writes().empty());
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  EXPECT_EQ(editor.currentRecord(), a);
  EXPECT_EQ(reader.addressBox()->text(), QStringLiteral("9D8358"));
  EXPECT_EQ(C().box(r::kId)->text(), QStringLiteral("11203"));
  EXPECT_EQ(C().box(r::kName)->text(), QStringLiteral("青锋剑"));
  // No model value was put into this record, yet the selector stands at 5, the row of the record
  // itself.
  EXPECT_EQ(C().selector(r::kModel)->currentIndex(), 5);
  EXPECT_EQ(C().textArea(r::kDescription)->toPlainText(), QStringLiteral("一把好剑"));
  EXPECT_EQ(C().box(r::kPrice)->text(), QStringLiteral("1200"));
  EXPECT_EQ(C().selector(r::kType)->currentText(), QStringLiteral("武器"));
  EXPECT_EQ(C().selector(r::kWeaponKind)->currentText(), QStringLiteral("剑"));
  EXPECT_TRUE(C().selector(r::kWeaponKind)->isEnabled());
  EXPECT_FALSE(C().check(r::kFirstUser)->isChecked());
  EXPECT_TRUE(C().check(r::kFirstUser + 1)->isChecked());
  EXPECT_TRUE(C().check(r::kFirstElement + 4)->isChecked());
  EXPECT_EQ(C().box(r::kValue)->text(), QStringLiteral("77"));
  EXPECT_EQ(C().selector(r::kSpecial)->count(), 4);
  EXPECT_EQ(C().selector(r::kSpecial)->currentText(), QStringLiteral("弓＆轮＆剑"));
  EXPECT_EQ(C().selector(r::kRange)->currentText(), QStringLiteral("敌单"));
  EXPECT_EQ(C().box(r::kFirstAttribute + 6)->text(), QStringLiteral("300"));
  EXPECT_EQ(C().selector(r::kFirstAttribute + 7)->currentText(), QStringLiteral("百分比"));
  EXPECT_EQ(C().selector(r::kPoison)->currentText(), QStringLiteral("水毒"));
  EXPECT_EQ(C().box(r::kPoisonChance)->text(), QStringLiteral("15"));
  EXPECT_EQ(C().selector(r::kFirstChange)->currentText(), QStringLiteral("降"));
  EXPECT_EQ(C().box(r::kFirstChange + 1)->text(), QStringLiteral("33"));
  // With no status flag set, the selector falls to its last entry and the chance box reads 0
  // instead of staying blank.
  EXPECT_EQ(C().selector(r::kStatus)->currentText(), QStringLiteral("无"));
  EXPECT_EQ(C().box(r::kStatusChance)->text(), QStringLiteral("0"));
  EXPECT_EQ(C().box(r::kFirstShownOnly)->text(), QStringLiteral("3"));
  EXPECT_TRUE(Shown(kItemWeaponSection));
  EXPECT_FALSE(Shown(kItemEffectSection));
  EXPECT_TRUE(Shown(kItemAttributesSection));
  EXPECT_FALSE(Shown(kItemRecipeSection));
}

TEST_F(ItemParamsGroupTest, EachTypeShowsAndEnablesItsParts) {
  // Each type is put into the row of the same number, so every pass selects a new row and causes a
  // fresh read. The expected visibility comes from ViewOfType, which ties the page to that rule
  // instead of repeating the table here. The stored byte counts from 1 and the selector from 0,
  // hence type - 1.
  for (int type = 1; type <= 12; ++type) {
    PokeType(type, type);
    Choose(type);
    const ItemTypeView view = ViewOfType(type);
    EXPECT_EQ(Shown(kItemWeaponSection), view.weaponGroup) << type;
    EXPECT_EQ(Shown(kItemEffectSection), view.effectGroup) << type;
    EXPECT_EQ(Shown(kItemAttributesSection), view.nineAttributes) << type;
    EXPECT_EQ(Shown(kItemRecipeSection), view.recipe) << type;
    EXPECT_TRUE(Shown(kItemVitalsSection)) << type;
    EXPECT_EQ(C().selector(r::kSpecial)->isEnabled(), view.special) << type;
    EXPECT_EQ(C().selector(r::kWeaponKind)->isEnabled(), type == 11) << type;
    EXPECT_EQ(C().selector(r::kType)->currentIndex(), type - 1);
    EXPECT_TRUE(fake.writes().empty()) << type;
  }
}

TEST_F(ItemParamsGroupTest, AnAntiqueShowsNoEffectWeaponOrRecipeAndNoSpecial) {
  // Type 4 has no special codes, so its selector is rebuilt with the single default entry and then
  // disabled.
  PokeType(9, 4);
  Choose(9);
  EXPECT_FALSE(Shown(kItemEffectSection));
  EXPECT_FALSE(Shown(kItemWeaponSection));
  EXPECT_FALSE(Shown(kItemRecipeSection));
  EXPECT_FALSE(C().selector(r::kSpecial)->isEnabled());
  EXPECT_EQ(C().selector(r::kSpecial)->currentText(), QStringLiteral("通常"));
}

TEST_F(ItemParamsGroupTest, ACorpseShowsItsRecipeByItemIds) {
  const int addend = 40;
  const int result = 300;
  PokeType(12, 12);
  // The recipe fields hold item ids, not list rows. The page has to look the id up in the catalog
  // to find row 40, and a choice made on the page goes back the same way.
  fake.Poke32(Record(12) + f::kRecipeAddend, Catalogs().items()->idAt(addend));
  fake.Poke32(Record(12) + f::kRecipeResult, Catalogs().items()->idAt(result));
  fake.Poke32(Record(12) + f::kRecipePrice, 450);
  Choose(12);
  EXPECT_TRUE(Shown(kItemRecipeSection));
  EXPECT_EQ(C().selector(r::kRecipeAddend)->currentIndex(), addend);
  EXPECT_EQ(C().selector(r::kRecipeResult)->currentIndex(), result);
  EXPECT_EQ(C().box(r::kRecipePrice)->text(), QStringLiteral("450"));
  // An id no row holds leaves the selection as it was.
  fake.Poke32(Record(12) + f::kRecipeAddend, 99999);
  // Row 12 is already current, so the detour through row 13 is needed to make the page read row 12
  // again with the unknown id in it.
  Choose(13);
  Choose(12);
  EXPECT_EQ(C().selector(r::kRecipeAddend)->currentIndex(), addend);

  Pick(r::kRecipeResult, 7);
  EXPECT_EQ(fake.Peek32(Record(12) + f::kRecipeResult), Catalogs().items()->idAt(7));
}

TEST_F(ItemParamsGroupTest, ANameIsCutOnACharacterBoundaryTerminatedAndShownInTheList) {
  fake.PokeBytes(Record(3) + f::kName, std::string(32, 'z'));
  Choose(3);
  // 31 bytes: "a" and fifteen characters; the fifteenth would end at byte 31, past the cut.
  const QString typed = QStringLiteral("a一二三四五六七八九十甲乙丙丁戊");
  ASSERT_EQ(QStringToGbk(typed).size(), 31u);
  Type(C().box(r::kName), typed);
  const std::string kept = QStringToGbk(QStringLiteral("a一二三四五六七八九十甲乙丙丁"));
  ASSERT_EQ(kept.size(), 29u);
  // The 29 kept bytes, the zero and 0xA0 fill offsets 0 to 30. The z still at offset 31 shows that
  // the write ends after the two closing bytes and does not pad the rest of the field.
  EXPECT_EQ(fake.PeekBytes(Record(3) + f::kName, 32), kept + std::string("\0\xA0", 2) + "z");
  EXPECT_EQ(reader.list()->item(3)->text(), GbkToQString(kept));
  EXPECT_TRUE(sounds.played().size() <= 1u) << "boxes write silently";

  // A short name: its bytes, a zero and 0xA0 at 004..00F.
  Type(C().box(r::kName), QStringLiteral("  ab12345678  "));
  EXPECT_EQ(fake.PeekBytes(Record(3) + f::kName, 12), std::string("ab12345678\0\xA0", 12));
  EXPECT_EQ(reader.list()->item(3)->text(), QStringLiteral("ab12345678"));
}

TEST_F(ItemParamsGroupTest, TheDescriptionIsCutTo192BytesAndTerminated) {
  Choose(0);
  Type(C().textArea(r::kDescription), QString(100, QChar(u'说')));  // 200 bytes
  const uint32_t at = Record(0) + f::kDescription;
  // At two bytes a character the cut at 192 falls exactly after the 96th one. The two closing
  // bytes go behind the text, at offsets 192 and 193, and do not take room from it.
  EXPECT_EQ(fake.PeekBytes(at, 192), QStringToGbk(QString(96, QChar(u'说'))));
  EXPECT_EQ(fake.PeekBytes(at + 192, 2), std::string("\0\xA0", 2));
}

TEST_F(ItemParamsGroupTest, AWeaponsSpeedAndLuckRowsUseTheirOwnFlagsAndChances) {
  PokeType(20, 11);
  const uint32_t a = Record(20);
  // Six int16 values of 9 cover 2CA to 2D5, a raise chance and a lower chance for each of three
  // attributes. Starting from nonzero chances is what makes the zeroing by a choice visible.
  fake.PokeBytes(a + 0x2CA, std::string("\x09\0\x09\0\x09\0\x09\0\x09\0\x09\0", 12));
  Choose(20);
  // "防" raised: 1 over 2A3..2A4, then its raise chance set to 0.
  Pick(r::kFirstChange + 2, 1);
  EXPECT_EQ(fake.PeekBytes(a + 0x2A3, 2), std::string("\x01\0", 2));
  EXPECT_EQ(fake.PeekBytes(a + 0x2CA, 2), std::string("\0\0", 2));
  // "速" lowered: 256 over 2A5..2A6; its chance box writes the lower chance at 2D0.
  Pick(r::kFirstChange + 4, 2);
  EXPECT_EQ(fake.PeekBytes(a + 0x2A5, 2), std::string("\0\x01", 2));
  EXPECT_EQ(fake.PeekBytes(a + 0x2D0, 2), std::string("\0\0", 2));
  Type(C().box(r::kFirstChange + 5), QStringLiteral("25"));
  EXPECT_EQ(fake.PeekBytes(a + 0x2D0, 2), std::string("\x19\0", 2));
  // "运" raised: 2A7 and its chance at 2D2.
  Pick(r::kFirstChange + 6, 1);
  Type(C().box(r::kFirstChange + 7), QStringLiteral("40"));
  EXPECT_EQ(fake.PeekBytes(a + 0x2A7, 2), std::string("\x01\0", 2));
  EXPECT_EQ(fake.PeekBytes(a + 0x2D2, 2), std::string("\x28\0", 2));
  // "无" for "速": 0 over its flag pair and an int32 0 over both its chances.
  Pick(r::kFirstChange + 4, 0);
  EXPECT_EQ(fake.PeekBytes(a + 0x2A5, 2), std::string("\0\0", 2));
  // The int32 at 2CE spans the raise chance at 2CE, still 9 until now, and the lower chance at
  // 2D0, set to 25 above. Anything wider would reach the next attribute's 40 at 2D2.
  EXPECT_EQ(fake.Peek32(a + 0x2CE), 0);
  EXPECT_EQ(fake.PeekBytes(a + 0x2D2, 2), std::string("\x28\0", 2)) << "运's chance untouched";
  EXPECT_EQ(sounds.played().size(), 5u) << "the read and each choice play; boxes are silent";
}

TEST_F(ItemParamsGroupTest, PoisonAndStatusSetOneFlagAndNoneClearsThemAll) {
  PokeType(21, 11);
  const uint32_t a = Record(21);
  fake.PokeBytes(a + f::kConditions, std::string("\x05\0\x06\0\x07\0\x08\0\x09\0", 10));
  Choose(21);
  Pick(r::kPoison, 3);  // 火毒
  Pick(r::kPoison, 0);  // 风毒, 火毒 stays
  // A choice sets its own flag and zeroes its own chance but leaves flags set earlier alone, so
  // flags 0 and 3 are both 1 after the two picks.
  EXPECT_EQ(fake.PeekBytes(a + f::kPoisonFlags, 5), std::string("\x01\0\0\x01\0", 5));
  EXPECT_EQ(fake.PeekBytes(a + f::kConditions, 2), std::string("\0\0", 2));
  // With two flags set, the chance goes to the kind chosen last: 12 lands in the first int16, not
  // in the fourth.
  Type(C().box(r::kPoisonChance), QStringLiteral("12"));
  EXPECT_EQ(fake.PeekBytes(a + f::kConditions, 2), std::string("\x0C\0", 2));
  Pick(r::kPoison, 5);  // 无
  EXPECT_EQ(fake.PeekBytes(a + f::kPoisonFlags, 5), std::string(5, '\0'));
  EXPECT_EQ(fake.PeekBytes(a + f::kConditions, 10), std::string("\x0C\0\x06\0\x07\0\0\0\x09\0", 10))
      << "none leaves the chances (火毒's was zeroed when it was chosen)";
  fake.ClearWrites();
  Type(C().box(r::kPoisonChance), QStringLiteral("7"));
  EXPECT_TRUE(fake.writes().empty()) << "no kind chosen: the chance goes nowhere";

  Pick(r::kStatus, 11);  // 死亡
  EXPECT_EQ(fake.Peek8(a + f::kStatusFlags + 11), 1);
  Type(C().box(r::kStatusChance), QStringLiteral("50"));
  // Chances are int16 while flags are bytes, so status 11 has its flag at +11 and its chance at
  // +22.
  EXPECT_EQ(fake.PeekBytes(a + 0x2D6 + 22, 2), std::string("\x32\0", 2));
}

TEST_F(ItemParamsGroupTest, EachControlWritesItsFieldInItsWidth) {
  PokeType(30, 1);
  const uint32_t a = Record(30);
  fake.Poke8(a + f::kWeaponKind, 6);
  fake.Poke8(a + f::kUsableBy, 1);
  Choose(30);

  // Entry 6 is stored as 7, since the type byte counts from 1. Changing the type does not reset
  // fields that may no longer apply, such as the weapon kind.
  Pick(r::kType, 6);  // 防具: only byte 264 changes
  EXPECT_EQ(fake.writes().size(), 1u);
  EXPECT_EQ(fake.Peek8(a + f::kType), 7);
  EXPECT_EQ(fake.Peek8(a + f::kWeaponKind), 6);
  EXPECT_EQ(fake.Peek8(a + f::kUsableBy), 1);

  Type(C().box(r::kPrice), QStringLiteral("70000"));
  EXPECT_EQ(fake.Peek32(a + f::kPrice), 70000);
  // 70000 is 0x11170, and an int16 keeps 0x1170, stored as bytes 70 11. The same text fits whole
  // into the int32 price above.
  Type(C().box(r::kFirstAttribute), QStringLiteral("70000"));  // 精, int16: low bits
  EXPECT_EQ(fake.PeekBytes(a + f::kAmounts, 2), std::string("\x70\x11", 2));
  // Text that is not a number is written as 0 and does not leave the old value in place.
  Type(C().box(r::kValue), QStringLiteral("abc"));
  EXPECT_EQ(fake.Peek32(a + f::kValue), 0);
  Pick(r::kFirstAttribute + 1, 3);  // 精's kind: 永  久
  EXPECT_EQ(fake.Peek8(a + f::kAmountKinds), 3);
  Pick(r::kRange, 6);
  EXPECT_EQ(fake.Peek8(a + f::kRange), 6);
  Pick(r::kModel, 2);
  EXPECT_EQ(fake.Peek32(a + f::kModel), Catalogs().itemModels()->idAt(2));
  Pick(r::kFirstCondition + 24, 2);  // 死亡解
  EXPECT_EQ(fake.PeekBytes(a + f::kConditions + 48, 2), std::string("\x02\0", 2));
  // Selector 24 was the int16 at +48 of the first block. Selector 28 lands at +6 of a second one,
  // so numbering there starts at 25: (28 - 25) * 2 = 6.
  Pick(r::kFirstCondition + 28, 1);  // 精进加
  EXPECT_EQ(fake.PeekBytes(a + f::kFurtherEffects + 6, 2), std::string("\x01\0", 2));
  // The type byte already says 7, whose list has just two entries, but the selector still holds
  // the sixteen built when the record was read as type 1. Entry 15 can be picked for that reason
  // alone.
  Pick(r::kSpecial, 15);  // the restorative's fifteenth code
  EXPECT_EQ(fake.Peek8(a + f::kSpecial), 15);

  sounds.Clear();
  C().check(r::kFirstUser)->click();
  EXPECT_EQ(fake.Peek8(a + f::kUsableBy), 0);
  EXPECT_FALSE(C().check(r::kFirstUser)->isChecked());
  C().check(r::kFirstElement + 2)->click();
  EXPECT_EQ(fake.Peek8(a + f::kElements + 2), 1);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::Off, Sound::On}));
}

TEST_F(ItemParamsGroupTest, WithoutAGameOrARecordNothingIsReadOrWritten) {
  // The row is chosen while there is no process, so the selection sounds but leaves the current
  // record at 0. Bringing the process back afterwards isolates the second condition: a running
  // game is not enough for an edit to write, a record must have been read too.
  game.gamePid = 0;
  Choose(4);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  EXPECT_EQ(editor.currentRecord(), 0u);
  EXPECT_TRUE(reader.addressBox()->text().isEmpty());
  game.gamePid = kPid;
  Type(C().box(r::kPrice), QStringLiteral("5"));
  Pick(r::kRange, 1);
  C().check(r::kFirstUser)->click();
  EXPECT_TRUE(fake.writes().empty()) << "no record has been read yet";
}

}  // namespace

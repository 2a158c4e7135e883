/*
 * Drives the list and edit groups of the enemy page as a user would, with real widgets over a fake
 * game's memory. Choosing a list row loads that record into the controls; typing or choosing
 * afterwards writes to the record last loaded. The cases compare three things: what the controls
 * show, which bytes changed in the game, and which sounds were played. Setting a control while a
 * record loads must write nothing, so the helpers imitate user input explicitly.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "fake_enemy_game.h"
#include "pages/battle/enemy_params_fields.h"
#include "pages/battle/enemy_params_page.h"
#include "recording_messages.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/gbk_text.h"
#include "shell/value_box.h"

namespace {

using G = FakeEnemyGame;
using Sound = RecordingPromptSounds::Sound;
namespace rows = enemy_rows;

// The catalogs are the program's own, split once for every test.
const CatalogModels& Catalogs() {
  // Built on first use and never deleted, so no destructor runs for it when the program exits.
  static const auto* catalogs = new CatalogModels;
  return *catalogs;
}

// The order of the members matters, as they are built from top to bottom: context takes game,
// sounds and messages, groups takes context, and edit and list refer to objects held through
// groups.
class EnemyParamsGroupsTest : public testing::Test {
 protected:
  // Adding the groups to the layout makes them children of the page. If the window is not exposed
  // in time, the assertion fails and the test body is not run.
  void SetUp() override {
    page.setLayout(new QHBoxLayout);
    page.layout()->addWidget(&list);
    page.layout()->addWidget(&edit);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  }

  RecordFieldControls& fields() { return edit.controls(); }
  QComboBox* Selector(int row) { return fields().selector(row); }
  ValueBox* Box(int row) { return fields().box(row); }
  // The user picks an entry of a selector.
  static void Choose(QComboBox* selector, int entry) {
    selector->setCurrentIndex(entry);
    emit selector->activated(entry);
  }
  // Replaces the box's text key by key, as the user does; also for characters that have no key
  // of their own on the test's keyboard.
  static void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    for (const QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  // Setting the row that is already current emits no change signal in Qt, so a case that needs
  // another load must go to a different row.
  void SelectRow(int row) { list.list()->setCurrentRow(row); }
  // The terminator is added explicitly so that it is among the bytes poked into the name at 0x254.
  void NameRecords(const std::vector<std::pair<int, std::string>>& names) {
    for (const auto& [record, name] : names) {
      game.fake.PokeBytes(G::Enemy(record, 0x254), name + std::string(1, '\0'));
    }
  }

  FakeEnemyGame game;
  RecordingPromptSounds sounds;
  RecordingMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  QWidget page;
  RecordPage groups = MakeRecordPage(EnemyParamsDescriptor(), context, Catalogs());
  RecordEditGroup& edit = *groups.edit;
  RecordListGroup& list = *groups.list;
};

TEST_F(EnemyParamsGroupsTest, AtStartUpTheListAndSelectorsHoldTheCatalogsAndFixedEntries) {
  const CatalogListModel* models = Catalogs().enemyModels();
  // The catalog has 167 rows but the game's table only 162 records, so rows 162 to 166 can be
  // selected without having a record.
  ASSERT_EQ(list.list()->count(), 167);
  for (int r : {0, 4, 5, 166}) EXPECT_EQ(list.list()->item(r)->text(), models->nameAt(r)) << r;
  EXPECT_EQ(list.list()->currentRow(), -1);
  EXPECT_EQ(list.searchBox()->text(), "敌人名称");
  EXPECT_EQ(Selector(rows::kModel)->count(), 167);
  // Entries 0 to 28, which are stored as 900 to 928.
  ASSERT_EQ(Selector(rows::kAttackMode)->count(), 29);
  EXPECT_EQ(Selector(rows::kAttackMode)->itemText(5), "第5种");
  EXPECT_EQ(Selector(rows::kRace)->itemText(5), "魔");
  EXPECT_EQ(Selector(rows::kFirstBuff + 2)->itemText(2), "运降");
  ASSERT_EQ(Selector(rows::kStatus)->count(), 11);
  EXPECT_EQ(Selector(rows::kStatus)->itemText(10), "无");
  EXPECT_EQ(Selector(rows::MagicLevel(0))->itemText(3), "4级");
  // EnemyMagicSelector counts from 1, while rows::Magic and rows::MagicLevel count from 0.
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(EnemyMagicSelector(edit, j)->count(), 188) << j;
  EXPECT_EQ(Selector(rows::kCorpseSpell)->count(), 188);
  for (int row : {rows::kDropItem, rows::kCorpseItem, rows::kStolenItem}) {
    EXPECT_EQ(Selector(row)->count(), 409) << row;
    // The last entry, 408, carries id 0 as its data; choosing it stores 0 in the item field.
    EXPECT_EQ(Selector(row)->itemData(408).toInt(), 0) << row;
  }
  // Attribute boxes are numbered from 1 to 13, so number n is row kFirstAttribute + n - 1.
  EXPECT_EQ(EnemyAttributeBox(edit, 1), Box(rows::kFirstAttribute));
  EXPECT_EQ(EnemyAttributeBox(edit, 13), Box(rows::kFirstAttribute + 12));
  EXPECT_TRUE(Box(rows::kCode)->isReadOnly());
  // Controls are found by what the user reads beside them.
  EXPECT_EQ(fields().rowNamed("金钱"), rows::kMoney);
  EXPECT_EQ(fields().rowNamed("速升降"), rows::kFirstBuff + 3);
  EXPECT_EQ(EnemyNameBox(list)->accessibleName(), "名称");
}

TEST_F(EnemyParamsGroupsTest, ChoosingARowShowsItsRecordAndWritesNothing) {
  const uint32_t e = G::Enemy(7);
  game.fake.Poke32(e - 4, 3007);
  game.Poke16(e, 2);
  game.fake.PokeBytes(e + 0x254, std::string("Wolf") + '\0');
  game.fake.PokeBytes(e + 0x002, std::string("Howls.") + '\0');
  game.fake.Poke32(e + 0x274 + 4, 880);  // 精
  game.Poke16(e + 0x2B3, 256);           // 速 lowered
  game.fake.Poke8(e + 0x2B5 + 3, 1);     // 眠
  game.fake.Poke8(e + 0x2C1, 1);
  game.fake.Poke32(e + 0x2E8, 905);
  game.fake.Poke32(e + 0x202, 99999);  // not what "人物模型" shows
  const CatalogListModel* skills = Catalogs().skills();
  // The record holds the skill's id, and the selector must find the row with that id, here 12.
  game.fake.Poke32(e + 0x2F4, skills->idAt(12));
  game.fake.Poke8(e + 0x304, 2);
  game.fake.Poke32(e + 0x334, Catalogs().itemsWithNoItem()->idAt(30));
  game.Poke16(e + 0x34E, 480);

  SelectRow(7);
  // 7 * 0x354 = 0x174C, and 0x975F7C + 0x174C = 0x9776C8, which the address box shows as bare hex
  // digits.
  EXPECT_EQ(list.currentRecord(), 0x975F7Cu + 7 * 0x354);
  EXPECT_EQ(list.addressBox()->text(), "9776C8");
  EXPECT_EQ(EnemyNameBox(list)->text(), "Wolf");
  EXPECT_EQ(fields().textArea(rows::kDescription)->toPlainText(), "Howls.");
  EXPECT_EQ(Box(rows::kCode)->text(), "3007");
  EXPECT_EQ(Selector(rows::kRace)->currentText(), "妖");
  EXPECT_EQ(EnemyAttributeBox(edit, 2)->text(), "880");
  EXPECT_EQ(Selector(rows::kFirstBuff + 3)->currentText(), "速降");
  EXPECT_EQ(Selector(rows::kStatus)->currentText(), "眠");
  EXPECT_TRUE(fields().check(rows::kPoisonImmunity)->isChecked());
  EXPECT_EQ(Selector(rows::kAttackMode)->currentText(), "第5种");
  // The model selector follows the chosen list row, 7, and not the id 99999 stored at 0x202.
  EXPECT_EQ(Selector(rows::kModel)->currentIndex(), 7);
  EXPECT_EQ(EnemyMagicSelector(edit, 1)->currentIndex(), 12);
  // The level is stored from 0 and labelled from 1, so a stored 2 reads as level 3.
  EXPECT_EQ(Selector(rows::MagicLevel(0))->currentText(), "3级");
  EXPECT_EQ(Selector(rows::kDropItem)->currentIndex(), 30);
  EXPECT_EQ(Box(rows::kMoney)->text(), "480");
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

// The spell that yields the corpse is searched among the first 159 skill rows; a record naming a
// later skill keeps the entry shown before, as any searched selector without a match does.
TEST_F(EnemyParamsGroupsTest, TheSpellSearchStopsAtEntry158AndAMissKeepsTheEntry) {
  const CatalogListModel* skills = Catalogs().skills();
  // Makes sure the id of row 170 does not also occur in rows 0 to 158; otherwise the search would
  // find it and the miss below would not happen.
  ASSERT_EQ(skills->findId(skills->idAt(170), 0, 158), -1);
  game.fake.Poke32(G::Enemy(10, 0x340), skills->idAt(40));
  game.fake.Poke32(G::Enemy(10, 0x2F4), skills->idAt(41));
  game.fake.Poke32(G::Enemy(11, 0x340), skills->idAt(170));
  game.fake.Poke32(G::Enemy(11, 0x2F4), skills->idAt(170));
  game.fake.Poke32(G::Enemy(12, 0x340), skills->idAt(158));
  SelectRow(10);
  EXPECT_EQ(Selector(rows::kCorpseSpell)->currentIndex(), 40);
  SelectRow(11);
  // The 40 is left over from record 10, since the id in record 11 is not found within the searched
  // rows.
  EXPECT_EQ(Selector(rows::kCorpseSpell)->currentIndex(), 40);
  EXPECT_EQ(EnemyMagicSelector(edit, 1)->currentIndex(), 170);  // magic searches all 188 rows
  SelectRow(12);
  // Row 158 is the last one searched, so the upper bound is inclusive.
  EXPECT_EQ(Selector(rows::kCorpseSpell)->currentIndex(), 158);
  // An index outside a selector's entries shows no entry.
  game.fake.Poke32(G::Enemy(13, 0x2E8), 950);
  game.Poke16(G::Enemy(13, 0), 0);
  SelectRow(13);
  EXPECT_EQ(Selector(rows::kAttackMode)->currentIndex(), -1);
  EXPECT_EQ(Selector(rows::kRace)->currentIndex(), -1);
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(EnemyParamsGroupsTest, WithoutAGameOrARecordARowLoadsNothingButPlaysTheSound) {
  NameRecords({{7, "Wolf"}});
  game.Detach();
  SelectRow(7);
  EXPECT_EQ(list.currentRecord(), 0u);
  EXPECT_TRUE(EnemyNameBox(list)->text().isEmpty());
  EXPECT_TRUE(list.addressBox()->text().isEmpty());
  game.game.gamePid = G::kPid;
  // Row 8 and not 7 again, because 7 is still the current row and choosing it would change
  // nothing.
  SelectRow(8);
  const uint32_t loaded = list.currentRecord();
  SelectRow(165);  // a catalog row after the table's 162 records
  EXPECT_EQ(list.currentRecord(), loaded);
  // One sound for each of the three selections, including the two that loaded nothing.
  EXPECT_EQ(sounds.played(), std::vector<Sound>(3, Sound::On));
  // Edits before any load go to address 0 and fail; here they go to the record last loaded.
  Type(Box(rows::kMoney), "77");
  // The edit lands in record 8 although row 165 is selected, because the failed load left the
  // current record in place.
  EXPECT_EQ(game.Peek16(G::Enemy(8, 0x34E)), 77);
}

TEST_F(EnemyParamsGroupsTest, EditsBeforeAnyLoadWriteNothingToTheGame) {
  Type(Box(rows::kMoney), "77");
  Type(EnemyNameBox(list), "Nobody");
  Choose(Selector(rows::kStatus), 10);
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(EnemyParamsGroupsTest, RenamingAnEnemyRenamesItsRowButMembersKeepTheirRows) {
  SelectRow(2);
  const QString memberRow = list.list()->item(2)->text();
  Type(EnemyNameBox(list), "Hero");
  // The length 6 covers the four letters, the terminator and the 0xA0 mark; without it the text
  // would end at the zero.
  EXPECT_EQ(game.fake.PeekBytes(G::Enemy(2, 0x254), 6), std::string("Hero\0\xA0", 6));
  EXPECT_EQ(list.list()->item(2)->text(), memberRow);

  SelectRow(9);
  // 29 bytes typed: "x" and 14 two-byte characters; the last one does not fit in 28 bytes.
  const QString typed = "x" + QString(14, QChar(0x654C));  // 敌
  Type(EnemyNameBox(list), typed);
  const QString kept = "x" + QString(13, QChar(0x654C));
  // The row shows the name as it was cut for the game, with 13 of the 14 characters, not the text
  // that was typed.
  EXPECT_EQ(list.list()->item(9)->text(), kept);
  EXPECT_EQ(game.fake.PeekBytes(G::Enemy(9, 0x254), 27), QStringToGbk(kept));
  EXPECT_EQ(game.fake.Peek8(G::Enemy(9, 0x254 + 27)), 0);
  EXPECT_EQ(game.fake.Peek8(G::Enemy(9, 0x254 + 28)), 0xA0);
  // The renamed row is found by its new name.
  SelectRow(0);
  list.searchBox()->setText(QString(2, QChar(0x654C)));
  QTest::mouseClick(list.searchButton(), Qt::LeftButton);
  EXPECT_EQ(list.list()->currentRow(), 9);
}

TEST_F(EnemyParamsGroupsTest, EachControlWritesItsFieldWithItsSound) {
  SelectRow(20);
  // Selecting the row has already played a sound, which would spoil the comparisons below.
  sounds.Clear();
  game.fake.ClearWrites();
  const uint32_t e = G::Enemy(20);
  // Fractions are cut towards zero: 9.9 gives 9 and -3.5 gives -3, not -4. Text that is no number
  // gives 0.
  Type(EnemyAttributeBox(edit, 2), "9.9");
  EXPECT_EQ(game.fake.Peek32(e + 0x278), 9);
  Type(Box(rows::kExperience), "-3.5");
  EXPECT_EQ(game.fake.Peek32(e + 0x2E0), -3);
  Type(Box(rows::kCorpseChance), "abc");
  EXPECT_EQ(game.fake.Peek32(e + 0x344), 0);
  EXPECT_TRUE(sounds.played().empty());  // boxes write silently

  Choose(Selector(rows::kRace), 3);
  EXPECT_EQ(game.Peek16(e), 4);
  Choose(Selector(rows::kAttackMode), 28);
  EXPECT_EQ(game.fake.Peek32(e + 0x2E8), 928);
  Choose(Selector(rows::kModel), 6);
  EXPECT_EQ(game.fake.Peek32(e + 0x202), Catalogs().enemyModels()->idAt(6));
  Choose(Selector(rows::kFirstBuff), 2);
  EXPECT_EQ(game.Peek16(e + 0x2AD), 256);
  Choose(Selector(rows::kStatus), 0);
  EXPECT_EQ(game.fake.Peek8(e + 0x2B5), 1);
  // One sound for each of the five selectors above: race, attack mode, model, buff and status.
  EXPECT_EQ(sounds.played(), std::vector<Sound>(5, Sound::On));

  sounds.Clear();
  Choose(EnemyMagicSelector(edit, 2), 33);
  EXPECT_EQ(game.fake.Peek32(e + 0x2F8), Catalogs().skills()->idAt(33));
  Choose(Selector(rows::MagicLevel(3)), 2);
  EXPECT_EQ(game.fake.Peek8(e + 0x307), 2);
  Choose(Selector(rows::kStolenItem), 408);
  EXPECT_EQ(game.fake.Peek32(e + 0x348), 0);
  // The user can pick any of the 188 entries here, although loading a record searches only the
  // first 159.
  Choose(Selector(rows::kCorpseSpell), 187);
  EXPECT_EQ(game.fake.Peek32(e + 0x340), 0);
  EXPECT_TRUE(sounds.played().empty());  // magic, levels, items and spell choose silently

  game.fake.Poke8(e + 0x2C1, 0);
  fields().check(rows::kPoisonImmunity)->click();
  EXPECT_EQ(game.fake.Peek8(e + 0x2C1), 1);
  EXPECT_TRUE(fields().check(rows::kPoisonImmunity)->isChecked());
  // The byte is changed behind the page's back. The click still clears it, since the toggle starts
  // from the game's byte, where 5 counts as set, and the tick follows the result.
  game.fake.Poke8(e + 0x2C1, 5);
  fields().check(rows::kPoisonImmunity)->click();
  EXPECT_EQ(game.fake.Peek8(e + 0x2C1), 0);
  EXPECT_FALSE(fields().check(rows::kPoisonImmunity)->isChecked());
  // On is played when the flag becomes set, Off when it is cleared.
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

// The 162 names of an attached game are tested with the other record pages
// (record_pages_test); without a game the list still gets one empty row per record.
TEST_F(EnemyParamsGroupsTest, ReadingTheNamesWithoutAGameGives162EmptyRows) {
  NameRecords({{5, "Slime"}});
  game.Detach();
  QTest::mouseClick(list.readNamesButton(), Qt::LeftButton);
  // The list is rebuilt with one row per record, so it shrinks from the 167 catalog rows to 162.
  ASSERT_EQ(list.list()->count(), 162);
  EXPECT_TRUE(list.list()->item(5)->text().isEmpty());
}

}  // namespace

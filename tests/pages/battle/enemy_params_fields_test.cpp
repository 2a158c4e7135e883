/*
 * Checks the table of enemy record fields, and the functions that show and write those fields,
 * against a fake game's memory. The cases either poke raw bytes at literal offsets and compare
 * what ShowField decodes, or write through a RecordTarget and compare the bytes left behind. The
 * offsets are spelled out here rather than taken from the table, so a wrong table entry shows up
 * as a mismatch. Pokes set up memory without being listed in writes(), which is why an empty
 * writes() means the code under test wrote nothing.
 */
#include "pages/battle/enemy_params_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "fake_enemy_game.h"
#include "pages/battle/enemy_params_rules.h"

namespace {

using G = FakeEnemyGame;
namespace rows = enemy_rows;

// Offsets from the record's address. The name has the 32 bytes from 0x254 up to the level at
// 0x274, the description the 0x200 bytes from 0x002 up to the model id at 0x202.
constexpr uint32_t kName = 0x254;
constexpr uint32_t kDescription = 0x002;
constexpr uint32_t kStatuses = 0x2B5;

// Two-byte GBK characters: 敌 (B5 D0) and 人 (C8 CB).
const std::string kDi = "\xB5\xD0";
const std::string kRen = "\xC8\xCB";

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The row must be one of the enemy_rows positions: the index is not checked here, and a negative
// one would become a huge size_t.
const RecordField& Row(int row) {
  return EnemyFields()[static_cast<size_t>(row)];
}
// The name has a table of its own, so no enemy_rows constant leads to it. Its bytes still lie
// inside the span of EnemyFields(), so a record from Read() can show it too.
const RecordField& NameRow() {
  return EnemyNameField()[0];
}
// Takes the process id at the moment of the call, so a target built after Detach() carries the
// detached state.
RecordTarget Target(const G& game, int record) {
  return {game.memory, game.game.gamePid, G::Enemy(record)};
}
// Reads the block that spans all rows of the table, starting at span.first, which is negative
// because the code lies before the record. Cases call it again after each change to the memory
// they want to see.
RecordBytes Read(const G& game, int record) {
  const RecordSpan span = SpanOf(EnemyFields());
  return RecordBytes::Read(game.memory, game.game.gamePid, G::Enemy(record), span.first, span.size);
}

TEST(EnemyParamsFields, TheTableHasItsRowsWhereThePageLooksForThem) {
  // Stops the case on a mismatch, because the lookups below index the table by these constants and
  // could run past its end.
  ASSERT_EQ(EnemyFields().size(), static_cast<size_t>(rows::kCount));
  const struct {
    int row;
    const char* caption;
  } named[] = {{rows::kModel, "人物模型"},
               {rows::kCode, "代码"},
               {rows::kRace, "种族"},
               {rows::kFirstAttribute, "等级"},
               {rows::kFirstAttribute + 12, "土"},
               {rows::kFirstBuff, "武"},
               {rows::kFirstBuff + 3, "速"},
               {rows::kStatus, "状态"},
               {rows::kPoisonImmunity, "避毒"},
               {rows::kExperience, "经"},
               {rows::kAttackMode, "攻击方式"},
               {rows::Magic(3), "仙术四   等级"},
               {rows::kQiGain, "加气"},
               {rows::kMoney, "金钱"}};
  for (const auto& n : named) EXPECT_STREQ(Row(n.row).caption, n.caption) << n.row;
  // One block read covers every field, from the code before the record to the money.
  const RecordSpan span = SpanOf(EnemyFields());
  EXPECT_EQ(span.first, -4);
  // From the code at -4 to the end of the two-byte money at 0x34E: 0x34E + 2 + 4 = 0x354.
  EXPECT_EQ(span.size, 0x354u);
}

// A record whose fields all hold different values shows each one from where the game keeps it.
TEST(EnemyParamsFields, EachFieldIsShownFromItsPlaceInTheRecord) {
  G game;
  const uint32_t e = G::Enemy(77);
  game.fake.Poke32(e - 4, 9077);
  // The race is stored one above its entry, so 4 must come back as entry 3.
  game.Poke16(e + 0x000, 4);
  game.fake.PokeBytes(e + 0x002, std::string("desc") + '\0');
  game.fake.PokeBytes(e + 0x254, std::string("Wolf") + '\0');
  for (int j = 0; j < 13; ++j) game.fake.Poke32(e + 0x274 + 4 * j, 100 + j);
  // The four buffs are two-byte values at odd offsets, packed without padding. They get 0, 1, 256
  // and an unknown 7 to cover each entry and the miss.
  game.Poke16(e + 0x2AD, 0);
  game.Poke16(e + 0x2AF, 1);
  game.Poke16(e + 0x2B1, 256);
  game.Poke16(e + 0x2B3, 7);
  game.fake.Poke8(e + 0x2B5 + 6, 1);  // 镜
  game.fake.Poke8(e + 0x2C1, 1);
  game.fake.Poke32(e + 0x2E0, 5555);
  // Attack modes are stored as 900 plus the entry, so 905 is entry 5.
  game.fake.Poke32(e + 0x2E8, 905);
  for (int j = 0; j < 4; ++j) {
    game.fake.Poke32(e + 0x2F4 + 4 * j, 1100 + j);
    // Levels are one byte each and run 3, 2, 1, 0, against the rising order of the spells, so a
    // mixed-up index cannot pass.
    game.fake.Poke8(e + 0x304 + j, static_cast<uint8_t>(3 - j));
  }
  game.fake.Poke32(e + 0x308, 12);
  game.fake.Poke32(e + 0x334, 1001);
  game.fake.Poke32(e + 0x338, 3);
  game.fake.Poke32(e + 0x33C, 12001);
  game.fake.Poke32(e + 0x340, 2101);
  game.fake.Poke32(e + 0x344, 45);
  game.fake.Poke32(e + 0x348, 5001);
  // A negative count shows whether the two-byte field is read as signed: unsigned it would come
  // out as 65534.
  game.Poke16(e + 0x34C, -2);
  game.Poke16(e + 0x34E, 30000);

  const RecordBytes record = Read(game, 77);
  // ShowField fills a different member for each kind of field: number for boxes, entry for
  // selectors, text for strings and checked for the tick.
  const auto number = [&](int row) { return ShowField(record, Row(row)).number; };
  const auto entry = [&](int row) { return ShowField(record, Row(row)).entry; };
  EXPECT_EQ(number(rows::kCode), 9077);
  EXPECT_EQ(entry(rows::kRace), 3);  // 神
  EXPECT_EQ(ShowField(record, Row(rows::kDescription)).text, "desc");
  EXPECT_EQ(ShowField(record, NameRow()).text, "Wolf");
  for (int j = 0; j < 13; ++j) EXPECT_EQ(number(rows::kFirstAttribute + j), 100 + j) << j;
  EXPECT_EQ(entry(rows::kFirstBuff + 0), 0);   // 无
  EXPECT_EQ(entry(rows::kFirstBuff + 1), 1);   // 升
  EXPECT_EQ(entry(rows::kFirstBuff + 2), 2);   // 降
  EXPECT_EQ(entry(rows::kFirstBuff + 3), -1);  // no entry stands for 7
  EXPECT_EQ(entry(rows::kStatus), 6);
  EXPECT_TRUE(ShowField(record, Row(rows::kPoisonImmunity)).checked);
  EXPECT_EQ(number(rows::kExperience), 5555);
  EXPECT_EQ(entry(rows::kAttackMode), 5);  // "第5种"
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(number(rows::Magic(j)), 1100 + j) << j;
    EXPECT_EQ(entry(rows::MagicLevel(j)), 3 - j) << j;
  }
  EXPECT_EQ(number(rows::kQiGain), 12);
  EXPECT_EQ(number(rows::kDropItem), 1001);
  EXPECT_EQ(number(rows::kDropCount), 3);
  EXPECT_EQ(number(rows::kCorpseItem), 12001);
  EXPECT_EQ(number(rows::kCorpseSpell), 2101);
  EXPECT_EQ(number(rows::kCorpseChance), 45);
  EXPECT_EQ(number(rows::kStolenItem), 5001);
  EXPECT_EQ(number(rows::kStolenCount), -2);
  EXPECT_EQ(number(rows::kMoney), 30000);
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST(EnemyParamsFields, PoisonImmunityIsTickedOnlyByExactlyOne) {
  G game;
  // The first pair names its type so that the list's element type can be deduced; the bare braces
  // after it are converted to that type.
  for (const auto& [byte, ticked] : {std::pair{0, false}, {1, true}, {2, false}, {255, false}}) {
    game.fake.Poke8(G::Enemy(3, 0x2C1), static_cast<uint8_t>(byte));
    EXPECT_EQ(ShowField(Read(game, 3), Row(rows::kPoisonImmunity)).checked, ticked) << byte;
  }
}

// The choices and their stored values, each in the field's width.
TEST(EnemyParamsFields, ChoicesStoreTheirValuesInTheFieldsWidth) {
  G game;
  const RecordTarget target = Target(game, 50);
  const uint32_t e = G::Enemy(50);
  // Fills the record from its address to the end of the money with a nonzero byte, so that a write
  // wider than its field would leave a visible change next to it.
  game.fake.PokeBytes(e, std::string(0x350, '\x11'));
  WriteFieldEntry(target, Row(rows::kRace), 5);  // 魔
  EXPECT_EQ(game.Peek16(e), 6);
  WriteFieldEntry(target, Row(rows::kFirstBuff + 1), 2);  // 防降
  EXPECT_EQ(game.Peek16(e + 0x2AF), 256);
  WriteFieldEntry(target, Row(rows::kFirstBuff + 3), 1);  // 速升
  EXPECT_EQ(game.Peek16(e + 0x2B3), 1);
  WriteFieldEntry(target, Row(rows::kAttackMode), 28);
  EXPECT_EQ(game.fake.Peek32(e + 0x2E8), 928);
  WriteFieldEntry(target, Row(rows::MagicLevel(2)), 3);
  EXPECT_EQ(game.fake.Peek8(e + 0x306), 3);
  // With a fourth argument the id is what gets stored, and the entry number does not reach the
  // memory: entry 0 with id 2031204 stores 2031204.
  WriteFieldEntry(target, Row(rows::kModel), 0, 2031204);
  EXPECT_EQ(game.fake.Peek32(e + 0x202), 2031204);
  WriteFieldEntry(target, Row(rows::kCorpseSpell), 7, 2105);
  EXPECT_EQ(game.fake.Peek32(e + 0x340), 2105);
  // 70000 is 0x11170, so the two-byte field keeps 0x1170, which is 4464.
  WriteFieldNumber(target, Row(rows::kStolenCount), 70000);  // low 16 bits
  EXPECT_EQ(game.Peek16(e + 0x34C), static_cast<int16_t>(70000 & 0xFFFF));
  WriteFieldNumber(target, Row(rows::kMoney), -5);
  EXPECT_EQ(game.Peek16(e + 0x34E), -5);
  // Each write stayed in its width: the bytes around kept their filler.
  EXPECT_EQ(game.fake.Peek8(e + 2), 0x11);
  // These are direct neighbours: 0x2B5 follows the last buff, 0x307 follows the third magic level,
  // and 0x34B is the last byte of the stolen item's id before its count.
  EXPECT_EQ(game.fake.Peek8(e + 0x2B5), 0x11);
  EXPECT_EQ(game.fake.Peek8(e + 0x307), 0x11);
  EXPECT_EQ(game.fake.Peek8(e + 0x34B), 0x11);
}

TEST(EnemyParamsFields, TheCodeIsShownButNeverWritten) {
  G game;
  WriteFieldNumber(Target(game, 8), Row(rows::kCode), 123);
  EXPECT_TRUE(game.fake.writes().empty());
}

// Name writes: the first 24 bytes cleared, at most 28 bytes of text on a character boundary,
// the terminator, then 0xA0. Bytes past the clear that the text does not reach keep theirs.
TEST(EnemyParamsFields, NameWritesCutOnACharacterBoundaryAndMarkAfterTheTerminator) {
  // In the second case the text is 1 + 14 * 2 = 29 bytes. Cutting at 28 would split the last
  // character, so the cut moves back to 1 + 13 * 2 = 27.
  const struct {
    const char* what;
    std::string typed;
    std::string written;
  } cases[] = {
      {"30 ASCII bytes", std::string(30, 'a'), std::string(28, 'a')},
      {"29 bytes, a character across byte 28", std::string(1, 'x') + Repeat(kDi, 14),
       std::string(1, 'x') + Repeat(kDi, 13)},
      {"exactly 28 bytes", Repeat(kRen, 14), Repeat(kRen, 14)},
      {"blanks are kept", "  Bat ", "  Bat "},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    G game;
    const uint32_t name = G::Enemy(9, kName);
    game.fake.PokeBytes(name, std::string(32, '\x77'));
    // The return value is the text as it was kept after the cut, not as it was typed.
    EXPECT_EQ(WriteFieldText(Target(game, 9), NameRow(), c.typed), c.written);
    const size_t n = c.written.size();
    EXPECT_EQ(game.fake.PeekBytes(name, n), c.written);
    EXPECT_EQ(game.fake.Peek8(name + n), 0);
    EXPECT_EQ(game.fake.Peek8(name + n + 1), 0xA0);
    // For the empty name this covers bytes 2 to 23, after the terminator and the mark. For 27 or
    // 28 bytes of text the loop does not run.
    for (size_t k = n + 2; k < 24; ++k) EXPECT_EQ(game.fake.Peek8(name + k), 0) << k;
    // Starts at whichever ends later, the mark or the cleared 24 bytes. With 28 bytes of text the
    // mark is at 29, so only bytes 30 and 31 keep the filler.
    for (size_t k = std::max<size_t>(n + 2, 24); k < 32; ++k) {
      EXPECT_EQ(game.fake.Peek8(name + k), 0x77) << k;
    }
    // The next field, the level, is never touched.
    EXPECT_EQ(game.fake.Peek32(G::Enemy(9, 0x274)), 0);
  }
}

TEST(EnemyParamsFields, AThirtyByteNameFillsTheNameFieldAsTheGameExpects) {
  G game;
  WriteFieldText(Target(game, 5), NameRow(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_EQ(game.fake.PeekBytes(G::Enemy(5, 0x254), 28), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01");
  // 0x254 + 28 = 0x270 holds the terminator and the next byte the mark, which leaves two bytes
  // before the level at 0x274.
  EXPECT_EQ(game.fake.Peek8(G::Enemy(5, 0x270)), 0);
  EXPECT_EQ(game.fake.Peek8(G::Enemy(5, 0x271)), 0xA0);
}

TEST(EnemyParamsFields, DescriptionWritesClear456BytesAndCutAt450) {
  G game;
  const uint32_t text = G::Enemy(20, kDescription);
  game.fake.PokeBytes(text, std::string(0x200, '\x55'));
  // 449 ASCII bytes and a two-byte character that would end at byte 451.
  WriteFieldText(Target(game, 20), Row(rows::kDescription), std::string(449, 'd') + kDi + "zz");
  EXPECT_EQ(game.fake.PeekBytes(text, 449), std::string(449, 'd'));
  EXPECT_EQ(game.fake.Peek8(text + 449), 0);
  EXPECT_EQ(game.fake.Peek8(text + 450), 0xA0);
  for (uint32_t k = 451; k < 456; ++k) EXPECT_EQ(game.fake.Peek8(text + k), 0) << k;
  for (uint32_t k = 456; k < 0x200; ++k) EXPECT_EQ(game.fake.Peek8(text + k), 0x55) << k;

  // The longest text puts its terminator at 450 and the mark at 451, still inside the 456 cleared
  // bytes.
  WriteFieldText(Target(game, 20), Row(rows::kDescription), std::string(600, 'e'));
  EXPECT_EQ(game.fake.PeekBytes(text, 450), std::string(450, 'e'));
  EXPECT_EQ(game.fake.Peek8(text + 450), 0);
  EXPECT_EQ(game.fake.Peek8(text + 451), 0xA0);
  EXPECT_EQ(game.fake.Peek32(G::Enemy(20, 0x202)), 0);  // the model id after the text
}

TEST(EnemyParamsFields, TextWritesWithoutTheGameOrBeforeAnyLoadFailHarmlessly) {
  G game;
  game.Detach();
  WriteFieldText(Target(game, 5), NameRow(), "abc");
  WriteFieldText(Target(game, 5), Row(rows::kDescription), "abc");
  EXPECT_TRUE(game.fake.writes().empty());
  // Before any record is loaded the page's record is address 0.
  G attached;
  // The target is built by hand because Target() gives the address of a record. The game is
  // attached here, so it is the address 0 that makes the writes fail.
  WriteFieldText({attached.memory, attached.game.gamePid, 0}, NameRow(), "abc");
  WriteFieldText({attached.memory, attached.game.gamePid, 0}, Row(rows::kDescription), "abc");
  EXPECT_TRUE(attached.fake.writes().empty());
}

TEST(EnemyParamsFields, StatusEntriesSetOneStatusOrClearThemAll) {
  G game;
  const RecordTarget target = Target(game, 30);
  const uint32_t statuses = G::Enemy(30, kStatuses);
  // Choosing a status sets its own byte to 1 and leaves the others, so two choices add up. Showing
  // the record then gives the lowest byte that is 1.
  WriteFieldEntry(target, Row(rows::kStatus), 0);  // 定
  WriteFieldEntry(target, Row(rows::kStatus), 3);  // 眠
  // The length is passed because the text contains zero bytes, which would otherwise end it after
  // the first one.
  EXPECT_EQ(game.fake.PeekBytes(statuses, 10), std::string("\1\0\0\1\0\0\0\0\0\0", 10));
  EXPECT_EQ(ShowField(Read(game, 30), Row(rows::kStatus)).entry, 0);  // loads as 定

  game.fake.Poke8(statuses + 10, 0x66);             // the byte after the statuses
  WriteFieldEntry(target, Row(rows::kStatus), 10);  // 无
  EXPECT_EQ(game.fake.PeekBytes(statuses, 10), std::string(10, '\0'));
  EXPECT_EQ(game.fake.Peek8(statuses + 10), 0x66);
  EXPECT_EQ(ShowField(Read(game, 30), Row(rows::kStatus)).entry, 10);
  // A byte other than 1 does not count as set.
  game.fake.Poke8(statuses + 2, 2);
  game.fake.Poke8(statuses + 9, 1);
  EXPECT_EQ(ShowField(Read(game, 30), Row(rows::kStatus)).entry, 9);
}

TEST(EnemyParamsFields, PoisonImmunityTogglesFromWhatTheGameHolds) {
  G game;
  const uint32_t flag = G::Enemy(40, 0x2C1);
  const struct {
    uint8_t before;
    uint8_t after;
  } cases[] = {{0, 1}, {1, 0}, {7, 0}};
  // Toggling counts any nonzero byte as set, unlike showing, which ticks only for 1. A stored 7 is
  // therefore shown unticked, and the first toggle clears it to 0.
  for (const auto& c : cases) {
    game.fake.Poke8(flag, c.before);
    const ToggleResult result = ToggleField(Target(game, 40), Row(rows::kPoisonImmunity));
    EXPECT_EQ(result.wasSet, c.before != 0);
    EXPECT_EQ(game.fake.Peek8(flag), c.after) << int{c.before};
  }
}

}  // namespace

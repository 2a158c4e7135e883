/*
 * Checks the rules that need no widgets: turning rows into record addresses and back, reading all
 * names, mapping buff values to entries and searching the list. The first two run against a fake
 * game's memory, while the last two work on plain values.
 */
#include "pages/battle/enemy_params_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_enemy_game.h"

namespace {

using G = FakeEnemyGame;

constexpr uint32_t kName = 0x254;

// Two-byte GBK characters: 敌 (B5 D0) and 人 (C8 CB).
const std::string kDi = "\xB5\xD0";
const std::string kRen = "\xC8\xCB";

TEST(EnemyParamsRules, RecordsFollowTheTableAndOnly162RowsHaveOne) {
  G game;
  EXPECT_EQ(EnemyRecordAddress(game.game, 0), G::Enemy(0));
  EXPECT_EQ(EnemyRecordAddress(game.game, 161), G::Enemy(161));
  // Row 166 is the last row of the catalog list, so rows without a record can really be asked for.
  for (int row : {-1, 162, 166}) EXPECT_FALSE(EnemyRecordAddress(game.game, row)) << row;
  EXPECT_EQ(EnemyRowOf(game.game, G::Enemy(7)), 7);
  // In turn: no record, an address inside a record, the address just past the last record and the
  // one just before the table. Only an exact record start has a row.
  for (uint32_t address : {0u, G::Enemy(7) + 2, G::Enemy(162), G::kEnemyTable - 0x354}) {
    EXPECT_EQ(EnemyRowOf(game.game, address), -1) << std::hex << address;
  }
}

TEST(EnemyParamsRules, NamesAreReadFromEveryRecordWithoutWriting) {
  G game;
  for (int i = 0; i < G::kEnemyRecords; ++i) {
    game.fake.PokeBytes(G::Enemy(i, kName), "e" + std::to_string(i) + std::string(1, '\0'));
  }
  game.fake.PokeBytes(G::Enemy(3, kName), kDi + kRen + std::string(1, '\0'));
  const int readsBefore = game.fake.reads();
  const std::vector<std::string> names = ReadEnemyNames(game.memory, game.game);
  ASSERT_EQ(names.size(), 162u);
  EXPECT_EQ(names[0], "e0");
  EXPECT_EQ(names[3], kDi + kRen);
  EXPECT_EQ(names[161], "e161");
  EXPECT_TRUE(game.fake.writes().empty());
  // The whole table in one block read, not one call per name.
  EXPECT_EQ(game.fake.reads() - readsBefore, 1);

  // A name without its terminator runs on into the following fields, as the game would read
  // it; the last record's name runs past the copy and is read on from the game.
  game.fake.PokeBytes(G::Enemy(10, kName), std::string(32, 'n'));
  // The game stores the low byte first, so the bytes are 7A 7A 21 00 and the name ends after
  // "zz!".
  game.fake.Poke32(G::Enemy(10, 0x274), 0x00217A7A);  // "zz!" then zero
  game.fake.PokeBytes(G::Enemy(161, kName), std::string(32, 'L'));
  game.fake.Poke32(G::Enemy(161, 0x274), 0x4B);  // "K" then zero
  const std::vector<std::string> running = ReadEnemyNames(game.memory, game.game);
  EXPECT_EQ(running[10], std::string(32, 'n') + "zz!");
  EXPECT_EQ(running[161], std::string(32, 'L') + "K");

  game.Detach();
  const std::vector<std::string> none = ReadEnemyNames(game.memory, game.game);
  // Without a game the result keeps its size, so each row still has an entry, only an empty one.
  ASSERT_EQ(none.size(), 162u);
  for (const std::string& name : none) EXPECT_TRUE(name.empty());
}

TEST(EnemyParamsRules, BuffValuesMapToTheirEntries) {
  const struct {
    int16_t value;
    int entry;
  } cases[] = {{0, 0}, {1, 1}, {256, 2}, {255, 1}, {2, 2}, {3, -1}, {250, -1}, {257, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(BuffEntryOf(c.value), c.entry) << c.value;
}

TEST(EnemyParamsRules, TheSearchGoesOnFromTheSelectionAndWrapsOnlyToRowZero) {
  // The name of row 4 is the bytes B5 D0 C8 CB. The search compares bytes and not characters, so
  // D0 C8 matches in the middle.
  const std::vector<std::string> rows = {"Alpha", "Bat", "Big Bat", "Cat", kDi + kRen, "Bat"};
  const struct {
    const char* what;
    std::string search;
    int selected;
    int found;
  } cases[] = {
      {"from nothing selected", "Bat", -1, 1},
      {"after the selection", "Bat", 1, 2},
      {"the last match", "Bat", 2, 5},
      {"past the last match", "Bat", 5, 0},
      {"earlier rows are not searched", "Alpha", 2, 0},
      {"case matters", "bat", -1, 0},
      {"two-byte text", kRen, 0, 4},
      {"a byte slice across characters", "\xD0\xC8", 0, 4},
      {"longer than every row", "Alphabetical", -1, 0},
      {"empty text matches the next row", "", 3, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindNextEnemy(rows, c.search, c.selected), c.found) << c.what;
  // Only an empty list gives -1, as there is no row 0 to fall back to.
  EXPECT_EQ(FindNextEnemy({}, "Bat", -1), -1);
}

}  // namespace

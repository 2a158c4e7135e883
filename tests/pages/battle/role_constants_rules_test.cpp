/*
 * Checks the functions beneath the role-constant page without any widget: turning floats into
 * whole numbers, finding a constant's address, reading the table, and writing, stepping and
 * resetting values. The fake game records reads and writes, so the tests can assert how many
 * accesses were made and where, besides the values stored.
 */
#include "pages/battle/role_constants_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fake_enemy_game.h"

namespace {

using G = FakeEnemyGame;

std::string FloatBytes(float value) {
  return std::string(reinterpret_cast<const char*>(&value), 4);
}

TEST(RoleConstantsRules, AWholePartIsTruncatedTowardZeroAndHeldAtTheLimits) {
  const struct {
    float value;
    int32_t whole;
  } cases[] = {
      {100.7f, 100},
      {-3.9f, -3},
      {-0.5f, 0},
      {9.8f, 9},
      {-1.0f, -1},
      {3.0e9f, std::numeric_limits<int32_t>::max()},
      {-3.0e9f, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
      {std::nanf(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WholePart(c.value), c.whole) << c.value;
}

TEST(RoleConstantsRules, EveryConstantIsTheFloatAtTheStartOfItsEntry) {
  G game;
  for (int k = 1; k <= kRoleConstantCount; ++k) {
    game.fake.PokeFloat(G::RoleConstant(k), static_cast<float>(k) * 10.0f + 0.75f);
    // The rest of each entry is the game's own; a reader that strays there sees 999.
    game.fake.PokeFloat(G::RoleConstant(k) + 4, 999.0f);
  }
  // Setting up the fake game already reads memory to resolve addresses, so only the difference
  // counts.
  const int readsBefore = game.fake.reads();
  const auto values = ReadRoleConstants(game.memory, game.game);
  for (int k = 1; k <= kRoleConstantCount; ++k) EXPECT_EQ(values[k - 1], k * 10) << k;
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(game.fake.reads() - readsBefore, 1);  // the table in one block
  // Entry 21 lies 20 strides of 0x14 past the table start: 0x58B260 + 0x190 = 0x58B3F0. Address 0
  // stands for a number outside 1..24.
  EXPECT_EQ(RoleConstantAddress(game.game, 21), 0x58B3F0u);
  EXPECT_EQ(RoleConstantAddress(game.game, 0), 0u);
  EXPECT_EQ(RoleConstantAddress(game.game, 25), 0u);
}

TEST(RoleConstantsRules, WithoutTheGameEveryConstantReadsMinusOneAndWritesFail) {
  G game;
  // The value stays in the fake memory after the detach, so a result of -1 can only come from the
  // link having no game.
  game.fake.PokeFloat(G::RoleConstant(1), 55.0f);
  game.Detach();
  for (int32_t value : ReadRoleConstants(game.memory, game.game)) EXPECT_EQ(value, -1);
  WriteRoleConstant(game.memory, game.game, 1, 7);
  StepSpeed(game.memory, game.game, Gait::Walking, 30);
  ResetSpeed(game.memory, game.game, Gait::Running);
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(1)), 55.0f);
}

TEST(RoleConstantsRules, AWriteStoresTheWholeNumberAsAFloatInItsFourBytesOnly) {
  G game;
  WriteRoleConstant(game.memory, game.game, 24, 9);
  ASSERT_EQ(game.fake.writes().size(), 1u);
  EXPECT_EQ(game.fake.writes()[0].address, G::RoleConstant(24));
  EXPECT_EQ(game.fake.writes()[0].bytes, FloatBytes(9.0f));
  // Numbers outside 1..24 have no constant.
  WriteRoleConstant(game.memory, game.game, 0, 1);
  WriteRoleConstant(game.memory, game.game, 25, 1);
  EXPECT_EQ(game.fake.writes().size(), 1u);
}

TEST(RoleConstantsRules, StepsStartFromTheWholePartOfTheSpeed) {
  const struct {
    Gait gait;
    float speed;
    int64_t delta;
    float written;
  } cases[] = {
      {Gait::Walking, 100.7f, 30, 130.0f},
      {Gait::Walking, 100.7f, -30, 70.0f},
      {Gait::Running, 250.2f, -30, 220.0f},
      {Gait::Running, -5.5f, 10, 5.0f},
      {Gait::Walking, 100.0f, 0, 100.0f},
      // The sum of two 32-bit numbers does not wrap.
      {Gait::Walking, 2.0e9f, 2000000000, 4.0e9f},
  };
  for (const auto& c : cases) {
    // A fresh game for each case keeps the write count at one. The case -5.5 + 10 gives 5 because
    // -5.5 is first cut to -5, and a delta of 0 is still written.
    G game;
    const int constant = c.gait == Gait::Walking ? 20 : 21;
    game.fake.PokeFloat(G::RoleConstant(constant), c.speed);
    StepSpeed(game.memory, game.game, c.gait, c.delta);
    ASSERT_EQ(game.fake.writes().size(), 1u);
    EXPECT_EQ(game.fake.writes()[0].address, G::RoleConstant(constant));
    EXPECT_EQ(game.fake.PeekFloat(G::RoleConstant(constant)), c.written) << c.speed << c.delta;
  }
}

TEST(RoleConstantsRules, ResetsPutBackTheGamesOwnSpeeds) {
  G game;
  ResetSpeed(game.memory, game.game, Gait::Running);
  // These are the bytes of 200.0f in little-endian order. The explicit length is needed because
  // the literal begins with zero bytes, where the string would otherwise end.
  EXPECT_EQ(game.fake.PeekBytes(0x58B3F0, 4), std::string("\x00\x00\x48\x43", 4));
  ResetSpeed(game.memory, game.game, Gait::Walking);
  EXPECT_EQ(game.fake.PeekFloat(0x58B3DC), 100.0f);
  EXPECT_EQ(game.fake.writes().size(), 2u);
}

}  // namespace

/*
 * Checks the party, clock, leader and favour rules without widgets, mostly as tables of cases run
 * in a loop. Some rules are pure functions from arguments to a result; the others read and write
 * the fake game, and for those the tests compare both the values and the exact set of addresses
 * written. MakeLeader gets its own fixture with a leader and a position already in place, because
 * it must undo the old leader's state as well as set the new one's. An empty optional means that
 * nothing is chosen or changed.
 */
#include "pages/character/party_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "fake_party_game.h"

namespace {

using G = FakePartyGame;

// Collecting the addresses in a set drops order and repeats, so a test can name exactly which
// places were touched without fixing the sequence of writes.
std::set<uint32_t> WrittenAddresses(const FakeGameMemory& fake) {
  std::set<uint32_t> addresses;
  for (const auto& write : fake.writes()) addresses.insert(write.address);
  return addresses;
}

PartyFlags Joined(std::initializer_list<int> memberSlots) {
  // The braces start the flags at false, so slots that are not listed count as absent.
  PartyFlags joined{};
  for (int s : memberSlots) joined[s] = true;
  return joined;
}

class PartyRulesTest : public testing::Test {
 protected:
  FakePartyGame game;
};

TEST_F(PartyRulesTest, TheClockShowsWholeHoursMinutesAndSecondsAndIsNotWrittenBack) {
  const struct {
    float clock;
    int32_t hours, minutes, seconds;
  } cases[] = {
      {3725.6f, 1, 2, 5},
      {0.0f, 0, 0, 0},
      {59.99f, 0, 0, 59},
      {360000.0f, 100, 0, 0},
      {-1.0f, 0, 0, -1},  // a failed read
      {std::numeric_limits<float>::quiet_NaN(), 0, 0, -1},
  };
  // The rows fix three points: fractions are cut and not rounded (59.99 gives 59), hours run on
  // past a day (360000 gives 100), and NaN is treated like a failed read. NaN has to be caught
  // before conversion, because turning it into an integer is undefined in C++.
  for (const auto& c : cases) {
    game.fake.PokeFloat(G::kGameClock, c.clock);
    const ClockParts shown = ReadParty(game.memory, game.game).clock;
    EXPECT_EQ(shown.hours, c.hours) << c.clock;
    EXPECT_EQ(shown.minutes, c.minutes) << c.clock;
    EXPECT_EQ(shown.seconds, c.seconds) << c.clock;
  }
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(PartyRulesTest, ATimeBoxReplacesOnlyItsOwnPartOfTheClock) {
  const struct {
    ClockPart part;
    int32_t value;
    float written;
  } cases[] = {
      {ClockPart::Hours, 3, 3 * 3600 + 2 * 60 + 5},
      {ClockPart::Hours, 0, 2 * 60 + 5},
      {ClockPart::Minutes, 60, 3600 + 60 * 60 + 5},
      {ClockPart::Minutes, 0, 3600 + 5},
      {ClockPart::Seconds, 59, 3600 + 2 * 60 + 59},
      {ClockPart::Seconds, 0, 3600 + 2 * 60},
      // Far beyond 32 bits of seconds; written, not wrapped.
      {ClockPart::Hours, 1000000, 3600000000.0f + 125},
  };
  for (const auto& c : cases) {
    // The clock is set again for each row because the write keeps the other two parts from the
    // current value. The .6 is lost in the process: replacing the hours with 3 gives 10925
    // exactly.
    game.fake.PokeFloat(G::kGameClock, 3725.6f);
    WriteClockPart(game.memory, game.game, c.part, c.value);
    // For a million hours the total is about 3.6 billion, above the signed 32-bit limit of
    // 2,147,483,647, so the sum cannot be taken in int32_t. Floats of that size lie 256 apart, so
    // the added 125 disappears in rounding.
    EXPECT_FLOAT_EQ(game.fake.PeekFloat(G::kGameClock), c.written)
        << static_cast<int>(c.part) << " " << c.value;
  }
}

TEST_F(PartyRulesTest, MinutesAndSecondsAreHeldToZeroToSixty) {
  // The upper limit is 60 and not 59, so 60 passes unchanged. Hours are not limited in either
  // direction, as 75 and -2 show.
  const struct {
    ClockPart part;
    int32_t typed, kept;
  } cases[] = {{ClockPart::Minutes, 75, 60}, {ClockPart::Minutes, -3, 0},
               {ClockPart::Minutes, 60, 60}, {ClockPart::Seconds, 61, 60},
               {ClockPart::Seconds, 30, 30}, {ClockPart::Hours, 75, 75},
               {ClockPart::Hours, -2, -2}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClampClockPart(c.part, c.typed), c.kept) << static_cast<int>(c.part) << c.typed;
  }
}

TEST_F(PartyRulesTest, ThePartyHoldsOneToFourMembers) {
  // A click on a present member asks to leave and on an absent one to join. A full party therefore
  // refuses slot 4 but still lets slot 2 go, and a lone member can be joined by another but cannot
  // leave.
  const struct {
    std::vector<int> party;
    int slot;
    MembershipChange change;
    uint8_t flagAfter;
  } cases[] = {
      {{0, 1, 2}, 3, MembershipChange::Joined, 1},
      {{0, 1, 2, 3}, 4, MembershipChange::RefusedPartyFull, 0},
      {{0, 1, 2, 3}, 2, MembershipChange::Left, 0},
      {{3}, 3, MembershipChange::RefusedLastMember, 1},
      {{3}, 0, MembershipChange::Joined, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    game.SetParty(c.party);
    game.fake.ClearWrites();
    EXPECT_EQ(ToggleMembership(game.memory, game.game, c.slot), c.change);
    EXPECT_EQ(game.fake.Peek8(G::kPresence + c.slot), c.flagAfter);
    const bool refused = c.change == MembershipChange::RefusedPartyFull ||
                         c.change == MembershipChange::RefusedLastMember;
    // The comparison works both ways: a refusal must write nothing, and an accepted change must
    // write something.
    EXPECT_EQ(game.fake.writes().empty(), refused);
  }
}

// The click asks whether the member's flag is non-zero; the limits count the flags that read 1.
TEST_F(PartyRulesTest, ThePartyLimitsCountOnlyFlagsThatReadOne) {
  // Leaving is refused when the count is exactly 1. In the first row the count is 0, since the
  // flag of 2 is not counted, so the member may go. In the last row three flags count, so a fourth
  // member still fits.
  const struct {
    const char* what;
    std::array<uint8_t, 5> flags;
    int slot;
    MembershipChange change;
    uint8_t flagAfter;
  } cases[] = {
      {"an odd flag with nobody counted may leave", {0, 0, 2, 0, 0}, 2, MembershipChange::Left, 0},
      {"beside one counted it stays", {0, 1, 2, 0, 0}, 2, MembershipChange::RefusedLastMember, 2},
      {"an odd flag does not fill the party", {1, 1, 1, 2, 0}, 4, MembershipChange::Joined, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int s = 0; s < 5; ++s) game.fake.Poke8(G::kPresence + s, c.flags[s]);
    EXPECT_EQ(ToggleMembership(game.memory, game.game, c.slot), c.change);
    EXPECT_EQ(game.fake.Peek8(G::kPresence + c.slot), c.flagAfter);
  }
}

TEST_F(PartyRulesTest, TheLeaderSelectorRefusesAbsentMembersOnlyWhenPartyOnly) {
  // Entries outside 0 to 4 give no leader even when anyone may be chosen; -1 is what a combo box
  // reports when nothing is selected.
  const struct {
    int entry;
    bool partyOnly;
    std::optional<int> leader;
  } cases[] = {{2, true, std::nullopt},
               {1, true, 1},
               {2, false, 2},
               {4, false, 4},
               {5, false, std::nullopt},
               {-1, false, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(SelectedLeader(c.entry, c.partyOnly, Joined({0, 1, 3})), c.leader)
        << c.entry << " " << c.partyOnly;
  }
}

TEST_F(PartyRulesTest, NextLeaderFollowsTheSlotsAndWrapsAfterTheLast) {
  // Party-only steps start from the leader index, any-member steps from the selector's entry: with
  // leader 2 and entry 4 the answer is 0, not 3. A party-only search wraps only when the leader is
  // slot 4, and it never returns that same slot, so a lone member there gets no next leader.
  // Leader -1 starts the search at slot 0, while 9 finds nobody.
  const struct {
    const char* what;
    int leader, entry;
    bool partyOnly;
    PartyFlags joined;
    std::optional<int> next;
  } cases[] = {
      {"party only: on to the next member present", 1, 1, true, Joined({0, 1, 3}), 3},
      {"party only: nobody present after the leader", 3, 3, true, Joined({0, 1, 3}), std::nullopt},
      {"party only: from the last back to the first", 4, 4, true, Joined({0, 4}), 0},
      {"party only: from the last to the first present", 4, 4, true, Joined({2, 4}), 2},
      {"party only: the last is alone", 4, 4, true, Joined({4}), std::nullopt},
      {"party only: no leader yet", -1, 0, true, Joined({2, 3}), 2},
      {"party only: a leader index past the memberSlots", 9, 0, true, Joined({0, 1}), std::nullopt},
      {"any member: the one after the selector's", 1, 1, false, Joined({1}), 2},
      {"any member: from the last back to the first", 4, 4, false, Joined({4}), 0},
      {"any member: selector lagging at the last", 2, 4, false, Joined({2}), 0},
      {"any member: selector empty", 1, -1, false, Joined({1}), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextLeader(c.leader, c.entry, c.partyOnly, c.joined), c.next) << c.what;
  }
}

class MakeLeaderTest : public PartyRulesTest {
 protected:
  void SetUp() override {
    game.fake.Poke32(G::kLeaderIndex, 1);
    game.fake.Poke32(G::Actor(1, 0x274), 1);
    game.fake.PokeFloat(G::kPartyList + 8, 10.0f);
    game.fake.PokeFloat(G::kPartyList + 12, 20.0f);
    game.fake.PokeFloat(G::kPartyList + 16, 30.0f);
    // A value unlike the list's 20 reveals whether a jump overwrites this field.
    game.fake.PokeFloat(G::Actor(3, 0x004), -7.0f);
  }
};

TEST_F(MakeLeaderTest, TheNewLeaderIsMarkedInEveryPlaceTheGameKeepsIt) {
  MakeLeader(game.memory, game.game, 3, false);
  // For slot 3 this is 0xC05F60 + 0x6600 = 0xC0C560, four bytes before that slot's actor record.
  // The party site and the head of the party list both hold it.
  const int32_t reference = static_cast<int32_t>(0xC05F60 + 3 * 0x2200);
  EXPECT_EQ(game.fake.Peek32(G::kPartySite), reference);
  EXPECT_EQ(game.fake.Peek32(G::kPartyList), reference);
  EXPECT_EQ(game.fake.Peek32(G::kLeaderIndex), 3);
  // The old leader is known only from the leader index, so MakeLeader has to read that before
  // storing 3 there.
  EXPECT_EQ(game.fake.Peek32(G::Actor(1, 0x274)), 0);
  EXPECT_EQ(game.fake.Peek32(G::Actor(3, 0x274)), 1);
  EXPECT_EQ(WrittenAddresses(game.fake),
            (std::set<uint32_t>{G::kPartySite, G::kPartyList, G::kLeaderIndex, G::Actor(1, 0x274),
                                G::Actor(3, 0x274)}));
}

TEST_F(MakeLeaderTest, JumpingPutsTheNewLeaderAtTheCurrentPositionButKeepsTheCopysHeight) {
  // The position is kept twice in the actor record. The copy at +0x09C takes the three list values
  // 10, 20 and 30, while the one at the start takes the first and third and keeps its own middle
  // value.
  MakeLeader(game.memory, game.game, 3, true);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(3, 0x000)), 10.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(3, 0x004)), -7.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(3, 0x008)), 30.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(3, 0x09C)), 10.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(3, 0x0A0)), 20.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(3, 0x0A4)), 30.0f);
}

// The party list is reached through the game's pointer, read on attach. When the game has moved
// it since, the position cannot be read, and the new leader must not be sent to the fallback
// -1.0 (nor anywhere else): it keeps its own position.
TEST_F(MakeLeaderTest, JumpingThroughAStalePartyListPointerLeavesThePositionAlone) {
  game.fake.Poke32(0xBFDA68, 0x7000000);  // nothing is mapped there
  // The constructor resolved the table with the old pointer, so it must be resolved again for the
  // new one to take effect.
  ResolveGameAddressTable(game.game.table, game.memory, G::kPid);
  for (uint32_t field : {0x000u, 0x008u, 0x09Cu, 0x0A0u, 0x0A4u}) {
    // 5.5 matches neither the list's values nor -1, so a write of either kind would be noticed.
    game.fake.PokeFloat(G::Actor(3, field), 5.5f);
  }
  game.fake.ClearWrites();
  MakeLeader(game.memory, game.game, 3, true);
  for (uint32_t field : {0x000u, 0x008u, 0x09Cu, 0x0A0u, 0x0A4u}) {
    EXPECT_EQ(game.fake.PeekFloat(G::Actor(3, field)), 5.5f) << field;
  }
  // The party list is absent from the set because its address now leads to unmapped memory; the
  // other marks of the new leader are still made.
  EXPECT_EQ(WrittenAddresses(game.fake),
            (std::set<uint32_t>{G::kPartySite, G::kLeaderIndex, G::Actor(1, 0x274),
                                G::Actor(3, 0x274)}));
  EXPECT_EQ(game.fake.Peek32(G::kLeaderIndex), 3);
}

// The old leader's flag is cleared through the old leader index; one that names no member
// must not send that write outside the actor records.
TEST_F(MakeLeaderTest, ALeaderIndexThatNamesNoMemberClearsNoFlag) {
  // The values lie just below, just past and far past the valid slots. With 5 the flag would fall
  // at 0xC10BD8, which is mapped in this fake, so a stray write would succeed and appear in the
  // set.
  for (int32_t previous : {-1, 5, 200}) {
    game.fake.Poke32(G::kLeaderIndex, previous);
    game.fake.ClearWrites();
    MakeLeader(game.memory, game.game, 0, false);
    EXPECT_EQ(
        WrittenAddresses(game.fake),
        (std::set<uint32_t>{G::kPartySite, G::kPartyList, G::kLeaderIndex, G::Actor(0, 0x274)}))
        << previous;
  }
}

TEST_F(MakeLeaderTest, ASlotThatIsNoMemberChangesNothing) {
  // Jumping is requested as well, so the slot check has to come before the position writes too.
  for (int slot : {-1, 5}) MakeLeader(game.memory, game.game, slot, true);
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(PartyRulesTest, AFavourButtonMakesItsMemberTheFavouriteOfTheFourWhoCanBeChosen) {
  using Values = std::array<std::optional<int32_t>, 6>;
  // An empty value means that the member's favour is left as it is. Indexes 1, 2, 3 and 5 can be
  // chosen: the chosen one gets 255 and the other three 100. Buttons 0 and 4 give six empty
  // values, and no row gives indexes 0 and 4 a number.
  const std::optional<int32_t> none;
  const struct {
    int favour;
    Values values;
  } cases[] = {
      {0, {none, none, none, none, none, none}}, {1, {none, 255, 100, 100, none, 100}},
      {2, {none, 100, 255, 100, none, 100}},     {3, {none, 100, 100, 255, none, 100}},
      {4, {none, none, none, none, none, none}}, {5, {none, 100, 100, 100, none, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(FavourButtonValues(c.favour), c.values) << c.favour;
}

TEST_F(PartyRulesTest, FavourValuesAreReadAndWrittenInMemberOrderThenTheCompanion) {
  for (int k = 0; k < 6; ++k) game.fake.Poke32(G::FavourOf(k), 60 + k);
  EXPECT_EQ(ReadFavourValues(game.memory, game.game),
            (std::array<int32_t, 6>{60, 61, 62, 63, 64, 65}));
  WriteFavour(game.memory, game.game, 5, 255);
  // Index 5 is the companion, five four-byte words after the first favour.
  EXPECT_EQ(WrittenAddresses(game.fake), std::set<uint32_t>{0xC04334 + 20});
}

}  // namespace

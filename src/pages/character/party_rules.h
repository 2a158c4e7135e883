#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pages/character/character_rules.h"

struct GameAddressTable;
struct GameLink;
class ProcessMemory;

// The party may hold one to four of the five members.
inline constexpr int kFewestMembers = 1;
inline constexpr int kMostMembers = 4;

// The party's current position: three floats x, y, z this far into the party list.
inline constexpr uint32_t kCurrentPositionInPartyList = 0x8;

// Favour values decide the story's ending: members 1 to 5, then the companion.
inline constexpr int kFavourCount = 6;
inline constexpr int kCompanionFavour = 5;
// A favour button makes its own member the favourite and the others of the four who can be
// chosen merely fond.
inline constexpr int32_t kFavouriteFavour = 255;
inline constexpr int32_t kFondFavour = 100;

// The game marks its leader by a reference four bytes before the leader's actor record.
uint32_t LeaderReference(const GameAddressTable& table, int slot);
uint32_t FavourAddress(const GameAddressTable& table, int favour);

// --- The game clock: play time in seconds, a float. -------------------------------------------

// The clock rounded down to whole seconds. A clock that is not a number counts as a failed
// read (-1); one beyond the 32-bit range is held at its limit.
int32_t WholeSeconds(float clock);

struct ClockParts {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
};
ClockParts SplitClock(int32_t wholeSeconds);

enum class ClockPart { Hours, Minutes, Seconds };
// The value a time box keeps: minutes and seconds are held to 0..60, hours are free.
int32_t ClampClockPart(ClockPart part, int32_t value);
// The clock with one part replaced and the other two kept.
float ClockWithPart(int32_t wholeSeconds, ClockPart part, int32_t value);
// A time box's edit: replaces that part of the game clock as it reads now.
void WriteClockPart(const ProcessMemory& memory, const GameLink& game, ClockPart part,
                    int32_t value);

// --- What the party refresh shows. -------------------------------------------------------------

struct PartyReading {
  ClockParts clock;
  std::array<bool, kMemberSlotCount> joined{};  // the member's flag byte is not 0
  int leaderEntry = -1;                         // the leader index's low byte
};
PartyReading ReadParty(const ProcessMemory& memory, const GameLink& game);
std::array<int32_t, kFavourCount> ReadFavourValues(const ProcessMemory& memory,
                                                   const GameLink& game);
int32_t ReadLeaderIndex(const ProcessMemory& memory, const GameLink& game);

// --- Joining and leaving. ----------------------------------------------------------------------

enum class MembershipChange { Joined, Left, RefusedLastMember, RefusedPartyFull, NoSuchMember };
// A member button's click: the member leaves the party or joins it, within the party limits.
// A refusal writes nothing.
MembershipChange ToggleMembership(const ProcessMemory& memory, const GameLink& game, int slot);

// --- The leader. -------------------------------------------------------------------------------

using PartyFlags = std::array<bool, kMemberSlotCount>;  // flag byte equals 1
PartyFlags ReadPartyFlags(const ProcessMemory& memory, const GameLink& game);

// Makes member slot `slot` lead (the figure the player walks with). With `jumpToPosition`
// the new leader takes the party's current position, when it can be read (otherwise the new
// leader keeps its own). Slots outside 0..4 change nothing.
void MakeLeader(const ProcessMemory& memory, const GameLink& game, int slot, bool jumpToPosition);

// The leader the leader selector picks: the chosen slot, unless only party members may lead
// and that member has not joined.
std::optional<int> SelectedLeader(int entry, bool partyOnly, const PartyFlags& joined);
// The leader "领队" passes the lead to, from the leader `leader` read from the game and the
// selector's entry `entry`: the next member after the leader's place; with `partyOnly` the
// next one who has joined. None when there is no such member.
std::optional<int> NextLeader(int leader, int entry, bool partyOnly, const PartyFlags& joined);

// --- Favour. -----------------------------------------------------------------------------------

// The favour texts a favour button applies, favour box by favour box; boxes left alone hold
// none. The buttons of members 1 and 5 apply nothing (they only make a remark).
std::array<std::optional<int32_t>, kFavourCount> FavourButtonValues(int favour);
void WriteFavour(const ProcessMemory& memory, const GameLink& game, int favour, int32_t value);

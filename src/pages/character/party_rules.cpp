#include "pages/character/party_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;
// The time boxes accept a full sixty in the minutes and seconds; the game simply counts on.
constexpr int32_t kHighestMinuteOrSecond = 60;

// The leader reference points four bytes before the leader's actor record.
constexpr uint32_t kLeaderReferenceBeforeActor = 4;

// Only these members can be made the favourite; members 1 and 5 are in every ending or none.
constexpr int kChoosableFavours[] = {1, 2, 3, kCompanionFavour};

constexpr bool Choosable(int favour) {
  return std::find(std::begin(kChoosableFavours), std::end(kChoosableFavours), favour) !=
         std::end(kChoosableFavours);
}

}  // namespace

uint32_t LeaderReference(const GameAddressTable& table, int slot) {
  return ActorRecordAddress(table, slot) - kLeaderReferenceBeforeActor;
}

uint32_t FavourAddress(const GameAddressTable& table, int favour) {
  return table.favourValues + 4 * static_cast<uint32_t>(favour);
}

int32_t WholeSeconds(float clock) {
  if (std::isnan(clock)) return -1;
  const double seconds = std::floor(static_cast<double>(clock));
  return static_cast<int32_t>(std::clamp(seconds,
                                         static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

ClockParts SplitClock(int32_t wholeSeconds) {
  ClockParts parts;
  parts.hours = wholeSeconds / static_cast<int32_t>(kSecondsPerHour);
  const int32_t rest = wholeSeconds - parts.hours * static_cast<int32_t>(kSecondsPerHour);
  parts.minutes = rest / static_cast<int32_t>(kSecondsPerMinute);
  parts.seconds = rest - parts.minutes * static_cast<int32_t>(kSecondsPerMinute);
  return parts;
}

int32_t ClampClockPart(ClockPart part, int32_t value) {
  if (part == ClockPart::Hours) return value;
  return std::clamp(value, 0, kHighestMinuteOrSecond);
}

float ClockWithPart(int32_t wholeSeconds, ClockPart part, int32_t value) {
  // 64-bit, so that a large hour count cannot overflow on the way to the float.
  const int64_t t = wholeSeconds;
  const int64_t v = value;
  int64_t clock = t;
  switch (part) {
    case ClockPart::Hours:
      clock = t - t / kSecondsPerHour * kSecondsPerHour + v * kSecondsPerHour;
      break;
    case ClockPart::Minutes:
      clock =
          t - t % kSecondsPerHour / kSecondsPerMinute * kSecondsPerMinute + v * kSecondsPerMinute;
      break;
    case ClockPart::Seconds:
      clock = t - t % kSecondsPerMinute + v;
      break;
  }
  return static_cast<float>(clock);
}

void WriteClockPart(const ProcessMemory& memory, const GameLink& game, ClockPart part,
                    int32_t value) {
  const int32_t now = WholeSeconds(memory.ReadFloat(game.gamePid, game.table.gameClock));
  memory.WriteFloat(game.gamePid, game.table.gameClock, ClockWithPart(now, part, value));
}

PartyReading ReadParty(const ProcessMemory& memory, const GameLink& game) {
  PartyReading reading;
  reading.clock = SplitClock(WholeSeconds(memory.ReadFloat(game.gamePid, game.table.gameClock)));
  for (int s = 0; s < kMemberSlotCount; ++s) {
    reading.joined[s] = memory.ReadByte(game.gamePid, game.table.partyPresenceFlags + s) != 0;
  }
  reading.leaderEntry = ReadLeaderIndex(memory, game) & 0xFF;
  return reading;
}

std::array<int32_t, kFavourCount> ReadFavourValues(const ProcessMemory& memory,
                                                   const GameLink& game) {
  std::array<int32_t, kFavourCount> favour{};
  for (int k = 0; k < kFavourCount; ++k) {
    favour[k] = memory.ReadInt32(game.gamePid, FavourAddress(game.table, k));
  }
  return favour;
}

int32_t ReadLeaderIndex(const ProcessMemory& memory, const GameLink& game) {
  return memory.ReadInt32(game.gamePid, game.table.leaderIndex);
}

PartyFlags ReadPartyFlags(const ProcessMemory& memory, const GameLink& game) {
  PartyFlags joined{};
  for (int s = 0; s < kMemberSlotCount; ++s) joined[s] = MemberPresent(memory, game, s);
  return joined;
}

MembershipChange ToggleMembership(const ProcessMemory& memory, const GameLink& game, int slot) {
  if (!IsMemberSlot(slot)) return MembershipChange::NoSuchMember;
  const uint32_t flag = game.table.partyPresenceFlags + static_cast<uint32_t>(slot);
  const bool inParty = memory.ReadByte(game.gamePid, flag) != 0;
  const PartyFlags joined = ReadPartyFlags(memory, game);
  const auto members = std::count(joined.begin(), joined.end(), true);
  // The click asks whether the member's flag is non-zero, the limits count the flags that read
  // exactly 1: a member with another non-zero flag leaves unless exactly one other is counted.
  if (inParty && members == kFewestMembers) return MembershipChange::RefusedLastMember;
  if (!inParty && members >= kMostMembers) return MembershipChange::RefusedPartyFull;
  memory.WriteByte(game.gamePid, flag, inParty ? 0 : 1);
  return inParty ? MembershipChange::Left : MembershipChange::Joined;
}

void MakeLeader(const ProcessMemory& memory, const GameLink& game, int slot, bool jumpToPosition) {
  if (!IsMemberSlot(slot)) return;
  const int32_t pid = game.gamePid;
  const GameAddressTable& table = game.table;
  const int32_t previous = ReadLeaderIndex(memory, game);
  const auto reference = static_cast<int32_t>(LeaderReference(table, slot));
  memory.WriteInt32(pid, table.partySite, reference);
  memory.WriteInt32(pid, table.partyList, reference);
  memory.WriteInt32(pid, table.leaderIndex, slot);
  // A leader index that names no member has no flag to clear; writing one would land outside
  // the actor records.
  if (IsMemberSlot(previous)) {
    memory.WriteInt32(pid, table.leaderFlags + static_cast<uint32_t>(previous) * kActorRecordStride,
                      0);
  }
  memory.WriteInt32(pid, table.leaderFlags + static_cast<uint32_t>(slot) * kActorRecordStride, 1);
  if (!jumpToPosition) return;

  // The party list is reached through a pointer that may be stale: a position that cannot be
  // read is not written (its fallback -1.0 would put the leader somewhere else).
  float xyz[3];
  if (!memory.ReadBlock(pid, table.partyList + kCurrentPositionInPartyList, xyz, sizeof xyz)) {
    return;
  }
  const float x = xyz[0];
  const float y = xyz[1];
  const float z = xyz[2];
  const uint32_t actor = ActorRecordAddress(table, slot);
  // The walking position and the x and z of the copy the game keeps; the copy's y stays.
  memory.WriteFloat(pid, actor + actor_field::kPositionCopy, x);
  memory.WriteFloat(pid, actor + actor_field::kPosition, x);
  memory.WriteFloat(pid, actor + actor_field::kPosition + 4, y);
  memory.WriteFloat(pid, actor + actor_field::kPositionCopy + 8, z);
  memory.WriteFloat(pid, actor + actor_field::kPosition + 8, z);
}

std::optional<int> SelectedLeader(int entry, bool partyOnly, const PartyFlags& joined) {
  if (!IsMemberSlot(entry)) return std::nullopt;
  if (partyOnly && !joined[entry]) return std::nullopt;
  return entry;
}

std::optional<int> NextLeader(int leader, int entry, bool partyOnly, const PartyFlags& joined) {
  constexpr int kLastSlot = kMemberSlotCount - 1;
  if (!partyOnly) {
    // After the last member the lead goes back to the first; so it does after the selector's
    // last entry, which only lags the game's leader for up to a second.
    if (leader == kLastSlot || !IsMemberSlot(entry) || entry == kLastSlot) return 0;
    return entry + 1;
  }
  // From the last member the lead goes back to the first member who has joined (not blindly to
  // slot 0, which may be absent: "在队" promises the lead stays among the party); otherwise on
  // to the next member who has joined, if any.
  if (leader > kLastSlot) return std::nullopt;
  const int first = leader == kLastSlot ? 0 : std::max(leader, -1) + 1;
  const int last = leader == kLastSlot ? kLastSlot - 1 : kLastSlot;
  for (int slot = first; slot <= last; ++slot) {
    if (joined[slot]) return slot;
  }
  return std::nullopt;
}

std::array<std::optional<int32_t>, kFavourCount> FavourButtonValues(int favour) {
  std::array<std::optional<int32_t>, kFavourCount> values;
  if (!Choosable(favour)) return values;
  for (int other : kChoosableFavours) {
    values[other] = other == favour ? kFavouriteFavour : kFondFavour;
  }
  return values;
}

void WriteFavour(const ProcessMemory& memory, const GameLink& game, int favour, int32_t value) {
  if (favour < 0 || favour >= kFavourCount) return;
  memory.WriteInt32(game.gamePid, FavourAddress(game.table, favour), value);
}

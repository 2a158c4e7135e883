/*
 * Reads and changes map objects, the leader's position, the map layer and monster flags directly
 * in the memory of the running game. The usual path is to compute a slot's address from its table
 * start, judge the object by its kind byte, then write a few fields of its record. Scans that
 * depend on the kind fetch all kind bytes in one block first. Little state is kept on this side:
 * the caller's ObjectCursor remembers where a stepping list stands, and SlotBorrower remembers
 * which slots are lent. Where a failed read could be mistaken for a real value, the read is
 * checked before anything is written.
 */
#include "pages/map/map_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

namespace o = map_object;
namespace k = object_kind;

// Kind 0 is in this list, and ReadKinds also gives 0 for a table it could not read, so a match
// alone does not show that a record was read.
constexpr uint8_t kExitKinds[] = {0, 14, 25};

// The kind bytes of slots first..last of a table, read in one block; a table that cannot be
// read gives 0 for every slot, as a failed byte read would.
std::vector<uint8_t> ReadKinds(const ProcessMemory& memory, const GameLink& game, MapTable table,
                               int first, int last) {
  std::vector<uint8_t> kinds;
  // Without this, a range with first = last + 1 would give a count of 0, and `count - 1` below
  // would wrap to a huge size.
  if (first > last) return kinds;
  const auto count = static_cast<size_t>(last - first + 1);
  kinds.assign(count, 0);
  // The block ends with the last slot's kind byte.
  const uint32_t begin = MapObjectAddress(game, table, first);
  // For indoor slots 0 to 20 this is 20 * 0x380 + 0xA4 + 1 = 18085 bytes, fetched in one read
  // instead of 21.
  const size_t size = (count - 1) * kMapObjectStride + o::kKind + 1;
  std::vector<uint8_t> block(size);
  if (!memory.ReadBlock(game.gamePid, begin, block.data(), size)) return kinds;
  for (size_t i = 0; i < count; ++i) kinds[i] = block[i * kMapObjectStride + o::kKind];
  return kinds;
}

// The enum values number consecutive 4-byte floats, so Z gives 8. The same offsets fit the actor
// record, but there only for X and Z.
uint32_t AxisOffset(Axis axis) {
  return 4 * static_cast<uint32_t>(axis);
}

}  // namespace

bool IsChest(uint8_t kind) {
  return kind == k::kMoneyChest || kind == k::kBigChest || kind == k::kSmallChest;
}

bool IsExit(uint8_t kind) {
  return std::find(std::begin(kExitKinds), std::end(kExitKinds), kind) != std::end(kExitKinds);
}

// Kind 19 counts as a mechanism here, although OpenAllMechanisms passes over it and ViewMechanism
// leaves both controls unchanged for it.
bool IsMechanism(uint8_t kind) {
  return kind == k::kMemberMechanism || kind == k::kMechanism19 || kind == k::kMechanism23 ||
         kind == k::kCrowdMechanism;
}

uint32_t MapTableStart(const GameLink& game, MapTable table) {
  return table == MapTable::Outdoor ? game.table.outdoorMapObjects : game.table.indoorMapObjects;
}

int LastSlot(MapTable table) {
  return table == MapTable::Outdoor ? kLastOutdoorSlot : kLastIndoorSlot;
}

// Outdoor slot 4, for example, lies at the table start + 4 * 0x380 = 0xE00. The slot is not
// checked, so callers must keep it within 0 to LastSlot(table).
uint32_t MapObjectAddress(const GameLink& game, MapTable table, int slot) {
  return MapTableStart(game, table) + static_cast<uint32_t>(slot) * kMapObjectStride;
}

std::optional<SlotView> StepCursor(const ProcessMemory& memory, const GameLink& game,
                                   MapTable table, ObjectCursor& cursor,
                                   const std::function<bool(const SlotView&)>& visit,
                                   std::optional<ExaminedSlot>* examined) {
  const int last = LastSlot(table);
  // A stop at outdoor slot 100 leaves nextSlot at 101, so the following step begins again at 0.
  // With a cursor shared by both tables, an outdoor stop at 57 leaves 58, which is past indoor
  // slot 20 and restarts the indoor list; an outdoor stop at 5 makes the indoor step go on from 6.
  if (cursor.nextSlot <= 0 || cursor.nextSlot > last) {
    cursor.nextSlot = 0;
    cursor.current = MapTableStart(game, table);
  }
  const int first = cursor.nextSlot;
  // A snapshot taken before the first visit: a kind that changes during the scan is not noticed.
  // The vector starts at `first`, hence the index i - first below.
  const std::vector<uint8_t> kinds = ReadKinds(memory, game, table, first, last);
  for (int i = first; i <= last; ++i) {
    const SlotView view{i, MapObjectAddress(game, table, i), kinds[static_cast<size_t>(i - first)]};
    if (examined) *examined = ExaminedSlot{view.address, view.kind};
    // The cursor moves before `visit` runs, so a callback that looks at it finds the slot in
    // question. hasCurrent still describes the previous step at that moment.
    cursor.current = view.address;
    cursor.nextSlot = i + 1;
    if (visit(view)) {
      cursor.hasCurrent = true;
      return view;
    }
  }
  // The scan does not go on from slot 0 within the same call. The caller gets none once, and the
  // next step starts the list afresh.
  cursor.nextSlot = 0;
  cursor.current = MapTableStart(game, table);
  // The table start is no object the list found: the editors have nothing to write to.
  cursor.hasCurrent = false;
  return std::nullopt;
}

// --- Chests. -----------------------------------------------------------------------------------

ChestReading ReadChest(const ProcessMemory& memory, const GameLink& game, uint32_t chest) {
  const int32_t pid = game.gamePid;
  ChestReading reading;
  reading.kind = memory.ReadByte(pid, chest + o::kKind);
  for (int i = 0; i < kChestItemCount; ++i) {
    reading.items[i] = memory.ReadInt32(pid, chest + o::kChestItems + 4 * static_cast<uint32_t>(i));
  }
  // The sum shares the second item's word, 0xA8 + 4 = 0xAC, so it needs no read of its own. The
  // kind tells which of the two meanings applies.
  reading.money = reading.items[1];
  reading.element = memory.ReadByte(pid, chest + o::kChestElement);
  return reading;
}

void WriteChestItem(const ProcessMemory& memory, const GameLink& game, uint32_t chest, int item,
                    int32_t id) {
  // Item 5 would land at 0xBC, just past the five ids, so an index outside 0 to 4 is ignored.
  if (item < 0 || item >= kChestItemCount) return;
  memory.WriteInt32(game.gamePid, chest + o::kChestItems + 4 * static_cast<uint32_t>(item), id);
}

void WriteChestMoney(const ProcessMemory& memory, const GameLink& game, uint32_t chest,
                     int32_t money) {
  // This replaces whatever id stood in items[1] of the same chest.
  memory.WriteInt32(game.gamePid, chest + o::kChestMoney, money);
}

void WriteChestElement(const ProcessMemory& memory, const GameLink& game, uint32_t chest,
                       int element) {
  // Values such as -1 or 5 leave the chest as it is.
  if (element < 0 || element >= kChestElementCount) return;
  memory.WriteByte(game.gamePid, chest + o::kChestElement, element);
}

void ResetObject(const ProcessMemory& memory, const GameLink& game, uint32_t object) {
  // Both bytes of the use state are cleared, including the high byte that TriggerObject does not
  // touch.
  memory.WriteInt16(game.gamePid, object + o::kUseState, 0);
  memory.WriteByte(game.gamePid, object + o::kShown, 1);
  memory.WriteByte(game.gamePid, object + o::kSecondFlag, 1);
}

void MarkObjectUsed(const ProcessMemory& memory, const GameLink& game, uint32_t object) {
  memory.WriteInt16(game.gamePid, object + o::kUseState, 1);
  // A used object stays shown; taking it off the map is a separate step, done by ClearAllElements.
  memory.WriteByte(game.gamePid, object + o::kShown, 1);
  memory.WriteByte(game.gamePid, object + o::kSecondFlag, 1);
}

void TriggerObject(const ProcessMemory& memory, const GameLink& game, uint32_t object) {
  // One byte only: a use state of 0x0100 would become 0x0101, where MarkObjectUsed would make it
  // 0x0001.
  memory.WriteByte(game.gamePid, object + o::kUseState, 1);
}

void ResetAllChests(const ProcessMemory& memory, const GameLink& game) {
  for (MapTable table : {MapTable::Outdoor, MapTable::Indoor}) {
    const std::vector<uint8_t> kinds = ReadKinds(memory, game, table, 0, LastSlot(table));
    for (int i = 0; i <= LastSlot(table); ++i) {
      // An unreadable table gives kind 0 throughout, which is no chest, so nothing is written to
      // it.
      if (IsChest(kinds[static_cast<size_t>(i)])) {
        ResetObject(memory, game, MapObjectAddress(game, table, i));
      }
    }
  }
}

void TakeAllChests(const ProcessMemory& memory, const GameLink& game) {
  for (MapTable table : {MapTable::Outdoor, MapTable::Indoor}) {
    const std::vector<uint8_t> kinds = ReadKinds(memory, game, table, 0, LastSlot(table));
    for (int i = 0; i <= LastSlot(table); ++i) {
      const uint8_t kind = kinds[static_cast<size_t>(i)];
      if (!IsChest(kind)) continue;
      if (table == MapTable::Outdoor && kind == k::kBigChest) continue;
      MarkObjectUsed(memory, game, MapObjectAddress(game, table, i));
    }
  }
}

// --- The leader's position. --------------------------------------------------------------------

void WriteLeaderCoordinate(const ProcessMemory& memory, const GameLink& game,
                           const LeaderPlace& leader, Axis axis, float value) {
  const int32_t pid = game.gamePid;
  // The actor record's copy holds x and z only.
  if (axis != Axis::Y) memory.WriteFloat(pid, leader.actor + AxisOffset(axis), value);
  memory.WriteFloat(pid, leader.position + AxisOffset(axis), value);
}

bool JumpToObject(const ProcessMemory& memory, const GameLink& game, const LeaderPlace& leader,
                  uint32_t object, bool withLayer) {
  const int32_t pid = game.gamePid;
  // Bytes 0 to 3 are x, 4 to 7 y and 8 to 11 z. The actor record takes only the first and last
  // group; y reaches the walking position alone.
  char xyz[12];
  if (!memory.ReadBlock(pid, object + o::kPosition, xyz, sizeof xyz)) return false;
  // Bit for bit: whatever the object holds, the leader gets exactly those bytes.
  memory.WriteBytes(pid, leader.actor + AxisOffset(Axis::X), std::string_view(xyz, 4));
  memory.WriteBytes(pid, leader.actor + AxisOffset(Axis::Z), std::string_view(xyz + 8, 4));
  memory.WriteBytes(pid, leader.position, std::string_view(xyz, sizeof xyz));
  if (withLayer) {
    // The object keeps its layer in one byte but the map layer is a 32-bit word, so the byte is
    // widened and the upper bytes become 0.
    memory.WriteInt32(pid, game.table.mapLayer, memory.ReadByte(pid, object + o::kLayer));
  }
  return true;
}

int32_t TruncateCoordinate(float value) {
  // Not-a-number has to go first: std::clamp would let it through, and converting it to an integer
  // is undefined.
  if (std::isnan(value)) return 0;
  // Double holds both 32-bit limits exactly, while float would round 2147483647 up and out of
  // range. So -3.7 gives -3, and 3e9 gives 2147483647.
  const double truncated = std::trunc(static_cast<double>(value));
  return static_cast<int32_t>(std::clamp(truncated,
                                         static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

bool MoveLeader(const ProcessMemory& memory, const GameLink& game, const LeaderPlace& leader,
                MoveDirection direction, int32_t step) {
  // The switch reduces each direction to an axis and a sign, so that one read, one sum and one
  // write serve all six moves.
  Axis axis = Axis::X;
  int64_t sign = 1;
  switch (direction) {
    case MoveDirection::Forward:
      axis = Axis::Z, sign = -1;
      break;
    case MoveDirection::Back:
      axis = Axis::Z;
      break;
    case MoveDirection::Left:
      axis = Axis::X, sign = -1;
      break;
    case MoveDirection::Right:
      axis = Axis::X;
      break;
    case MoveDirection::Up:
      axis = Axis::Y;
      break;
    case MoveDirection::Down:
      axis = Axis::Y, sign = -1;
      break;
  }
  float now = 0;
  // The walking position is read, not the actor record, because only the former holds y as well.
  if (!memory.ReadBlock(game.gamePid, leader.position + AxisOffset(axis), &now, sizeof now)) {
    return false;
  }
  // 64-bit, so that a large step from a large coordinate cannot overflow on the way.
  const int64_t moved = int64_t{TruncateCoordinate(now)} + sign * int64_t{step};
  // With z at 120.9, Forward by 50 gives 120 - 50 = 70 and writes 70.0. The fraction is dropped on
  // each move, even with a step of 0.
  WriteLeaderCoordinate(memory, game, leader, axis, static_cast<float>(moved));
  return true;
}

void RestoreCoordinates(const ProcessMemory& memory, const GameLink& game,
                        const LeaderPlace& leader, const std::array<int32_t, 3>& xyz) {
  // The array is indexed by Axis, so its order must be x, y, z. Integers beyond 16777216 in size
  // may be rounded, since a float cannot hold them all.
  for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
    WriteLeaderCoordinate(memory, game, leader, axis,
                          static_cast<float>(xyz[static_cast<size_t>(axis)]));
  }
}

// --- The map layer. ----------------------------------------------------------------------------

std::optional<LayerToggle> ToggleMapLayer(const ProcessMemory& memory, const GameLink& game) {
  // The checked read tells a failure apart from a layer of 0. Otherwise an unreadable layer would
  // look switched off and 1 would be written.
  const auto before = ReadCheckedWord(memory, game.gamePid, game.table.mapLayer);
  if (!before) return std::nullopt;
  LayerToggle toggle;
  // Any non-zero layer counts as on, so a layer of 3 goes to 0 and then to 1; toggling twice does
  // not bring the 3 back.
  toggle.wasOn = *before != 0;
  toggle.written = toggle.wasOn ? 0 : 1;
  memory.WriteInt32(game.gamePid, game.table.mapLayer, toggle.written);
  return toggle;
}

// --- Map elements. -----------------------------------------------------------------------------

void ResetAllElements(const ProcessMemory& memory, const GameLink& game) {
  // No kind is read, so chests and mechanisms among the 101 outdoor slots are reset as well. The
  // indoor table is not touched.
  for (int i = 0; i <= kLastOutdoorSlot; ++i) {
    ResetObject(memory, game, MapObjectAddress(game, MapTable::Outdoor, i));
  }
}

void ClearAllElements(const ProcessMemory& memory, const GameLink& game) {
  for (int i = 0; i <= kLastOutdoorSlot; ++i) {
    const uint32_t shown = MapObjectAddress(game, MapTable::Outdoor, i) + o::kShown;
    // Only a byte that reads exactly 1 is changed. ResetAllElements sets this byte to 1 again,
    // even for slots that were not shown before.
    if (memory.ReadByte(game.gamePid, shown) == 1) memory.WriteByte(game.gamePid, shown, 0);
  }
}

// --- Monsters. ---------------------------------------------------------------------------------

int MonsterRecordCount(int32_t lastRecord) {
  // Turns a last index into a count: -1 gives 0, 0 gives 1, and both 50 and 80 give 51. Limiting
  // before adding 1 keeps the largest int32 from overflowing.
  if (lastRecord < 0) return 0;
  return std::min(lastRecord, kLastMonsterRecord) + 1;
}

namespace {

// Every record 0..N whose presence flag reads `from` gets `to`, while monsters walk the map.
int FlipMonsters(const ProcessMemory& memory, const GameLink& game, int32_t lastRecord,
                 uint8_t from, uint8_t to) {
  const int32_t pid = game.gamePid;
  // The state is checked once before the loop, not again for each record.
  if (memory.ReadInt32(pid, game.table.mapStateWord) != kMonsterMapState) return 0;
  int changed = 0;
  const int count = MonsterRecordCount(lastRecord);
  for (int i = 0; i < count; ++i) {
    const uint32_t flag = game.table.monsterTable + static_cast<uint32_t>(i) * kMonsterRecordStride;
    uint8_t now = 0;
    // The flag is the first byte of the record. The read must be checked because SpawnMonsters
    // looks for 0, which is also what `now` holds if nothing was read.
    if (!memory.ReadBlock(pid, flag, &now, 1) || now != from) continue;
    memory.WriteByte(pid, flag, to);
    ++changed;
  }
  return changed;
}

}  // namespace

int ClearMonsters(const ProcessMemory& memory, const GameLink& game, int32_t lastRecord) {
  return FlipMonsters(memory, game, lastRecord, 1, 0);
}

// This is no exact undo of ClearMonsters: a record in the range that was absent before the
// clearing has flag 0 too and is switched on as well.
int SpawnMonsters(const ProcessMemory& memory, const GameLink& game, int32_t lastRecord) {
  return FlipMonsters(memory, game, lastRecord, 0, 1);
}

// --- Mechanisms and save points. ---------------------------------------------------------------

MechanismView ViewMechanism(const ProcessMemory& memory, const GameLink& game, uint32_t object) {
  MechanismView view;
  const uint8_t kind = memory.ReadByte(game.gamePid, object + o::kKind);
  switch (kind) {
    case k::kMemberMechanism:
      view.opener = ControlState::Enabled;
      view.count = ControlState::Disabled;
      break;
    case k::kMechanism23:
      view.opener = ControlState::Disabled;
      view.count = ControlState::Disabled;
      break;
    case k::kCrowdMechanism:
      view.opener = ControlState::Disabled;
      view.count = ControlState::Enabled;
      break;
    default:
      break;
  }
  // The word at 0xA8 names the opener for one kind and the number of people for another. It is
  // read only when a control will show it; otherwise openerValue stays 0.
  if (view.opener == ControlState::Enabled || view.count == ControlState::Enabled) {
    view.openerValue = memory.ReadInt32(game.gamePid, object + o::kOpener);
  }
  return view;
}

void OpenMechanism(const ProcessMemory& memory, const GameLink& game, uint32_t object,
                   uint8_t kind) {
  // `kind` must be the object's real kind, since it decides which field is written. For a crowd
  // mechanism only the number of people drops to 0; its use state stays as it was.
  if (kind == k::kCrowdMechanism) {
    memory.WriteInt32(game.gamePid, object + o::kOpener, 0);
  } else {
    TriggerObject(memory, game, object);
  }
}

// The object must be a mechanism: in a chest the same offset holds the first item id.
void WriteMechanismOpener(const ProcessMemory& memory, const GameLink& game, uint32_t object,
                          int32_t opener) {
  memory.WriteInt32(game.gamePid, object + o::kOpener, opener);
}

void OpenAllMechanisms(const ProcessMemory& memory, const GameLink& game) {
  const std::vector<uint8_t> kinds =
      ReadKinds(memory, game, MapTable::Outdoor, 0, kLastOutdoorSlot);
  for (int i = 0; i <= kLastOutdoorSlot; ++i) {
    const uint8_t kind = kinds[static_cast<size_t>(i)];
    // Unlike OpenMechanism, this marks a crowd mechanism used and leaves its number of people
    // alone.
    if (kind == k::kMemberMechanism || kind == k::kMechanism23 || kind == k::kCrowdMechanism) {
      MarkObjectUsed(memory, game, MapObjectAddress(game, MapTable::Outdoor, i));
    }
  }
}

void ManualSave(const ProcessMemory& memory, const GameLink& game) {
  memory.WriteByte(game.gamePid, game.table.manualSaveSwitch, 1);
}

bool SlotBorrower::Borrow(const ProcessMemory& memory, const GameLink& game, uint32_t slot,
                          const Wait& wait) {
  // The wait keeps the window working, so another call can arrive while a slot is still lent.
  // Slots are told apart by address, so a different one may be lent at the same time.
  if (lent(slot)) return false;
  const int32_t pid = game.gamePid;
  // Whole words are saved because whole words are written below. The word at kKind also covers the
  // layer at 0xA6 and the chest element at 0xA7, and the one at kShown covers the second flag; all
  // of them come back with the restore.
  int32_t useState = 0;
  int32_t shown = 0;
  int32_t kind = 0;
  if (!memory.ReadBlock(pid, slot + o::kUseState, &useState, 4) ||
      !memory.ReadBlock(pid, slot + o::kShown, &shown, 4) ||
      !memory.ReadBlock(pid, slot + o::kKind, &kind, 4)) {
    return false;
  }
  // Entered before the wait, so that a call arriving during it is refused.
  lent_.insert(slot);
  memory.WriteInt32(pid, slot + o::kKind, object_kind::kSavePoint);
  memory.WriteInt32(pid, slot + o::kShown, 1);
  // Written last, so the slot is already a shown save point when it reads as triggered.
  memory.WriteInt32(pid, slot + o::kUseState, 1);
  if (wait) wait();
  // The kind goes back first, so the slot is no longer a borrowed save point while the other two
  // values follow.
  memory.WriteInt32(pid, slot + o::kKind, kind);
  memory.WriteInt32(pid, slot + o::kShown, shown);
  memory.WriteInt32(pid, slot + o::kUseState, useState);
  // Released only after the three values are back, so the next loan saves the slot's own values.
  lent_.erase(slot);
  return true;
}

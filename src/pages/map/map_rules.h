#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

struct GameLink;
class ProcessMemory;

// The objects of the map the player is on. The game keeps them in two fixed tables of equal
// records, one for outdoor maps and one for indoor maps; a record's kind byte says what the
// object is (chest, exit, mechanism, save point or a plain element).
inline constexpr uint32_t kMapObjectStride = 0x380;
inline constexpr int kLastOutdoorSlot = 100;
inline constexpr int kLastIndoorSlot = 20;

namespace map_object {
inline constexpr uint32_t kUseState = 0x00;      // int16: 0 untouched, 1 used (taken, triggered)
inline constexpr uint32_t kShown = 0x5D;         // byte: 1 on the map, 0 removed
inline constexpr uint32_t kSecondFlag = 0x5E;    // byte, set again by every reset
inline constexpr uint32_t kPosition = 0x84;      // three floats x, y, z
inline constexpr uint32_t kKind = 0xA4;          // byte
inline constexpr uint32_t kLayer = 0xA6;         // byte: the map layer the object stands on
inline constexpr uint32_t kChestElement = 0xA7;  // byte: a big chest's element, 0..4
inline constexpr uint32_t kChestItems = 0xA8;    // five int32 item ids, 0 = none
inline constexpr uint32_t kChestMoney = 0xAC;    // int32: a money chest's sum (item 2's place)
inline constexpr uint32_t kOpener = 0xA8;        // int32: a mechanism's opener
inline constexpr uint32_t kDestination = 0xDC;   // int32: an exit's destination, > 0 if usable
}  // namespace map_object

inline constexpr int kChestItemCount = 5;
inline constexpr int kChestElementCount = 5;  // 水 火 风 雷 土

// Kinds of map object.
namespace object_kind {
inline constexpr uint8_t kMoneyChest = 24;
inline constexpr uint8_t kBigChest = 26;
inline constexpr uint8_t kSmallChest = 41;
inline constexpr uint8_t kSavePoint = 42;
inline constexpr uint8_t kMemberMechanism = 12;  // opened by one chosen member
inline constexpr uint8_t kMechanism19 = 19;
inline constexpr uint8_t kMechanism23 = 23;
inline constexpr uint8_t kCrowdMechanism = 29;  // opened by a number of people
}  // namespace object_kind

bool IsChest(uint8_t kind);
bool IsExit(uint8_t kind);
bool IsMechanism(uint8_t kind);

// The two tables.
enum class MapTable { Outdoor, Indoor };
uint32_t MapTableStart(const GameLink& game, MapTable table);
int LastSlot(MapTable table);
uint32_t MapObjectAddress(const GameLink& game, MapTable table, int slot);

// A stepping list's place: the next slot to examine and the current object (a slot address,
// the table start until a step has matched). Lives in the window, survives map changes.
struct ObjectCursor {
  int nextSlot = 0;
  uint32_t current = 0;
  // The last step found an object; editors write to `current` only then. A scan that finds
  // nothing clears it until the next object is found.
  bool hasCurrent = false;
};

// What a step looked at last, for the "内存地址" and "元件代码" boxes.
struct ExaminedSlot {
  uint32_t address = 0;
  uint8_t kind = 0;
};

// One slot as a step reads it.
struct SlotView {
  int slot = 0;
  uint32_t address = 0;
  uint8_t kind = 0;
};

// The stepping of every "next" button. Examines the slots from the cursor's next slot up to
// the table's last one; `visit` decides for each (kind already read) whether the step stops
// there. On a stop the slot becomes current and the next slot follows it; when the scan runs
// past the last slot the cursor starts over (next slot 0, current = table start, no current
// object for the editors) and the result is none. `examined` receives the last slot looked at, if
// any. A cursor beyond the table's last slot (the shared chest cursor after an outdoor step) starts
// over at slot 0.
std::optional<SlotView> StepCursor(const ProcessMemory& memory, const GameLink& game,
                                   MapTable table, ObjectCursor& cursor,
                                   const std::function<bool(const SlotView&)>& visit,
                                   std::optional<ExaminedSlot>* examined = nullptr);

// --- Chests. -----------------------------------------------------------------------------------

struct ChestReading {
  uint8_t kind = 0;
  std::array<int32_t, kChestItemCount> items{};  // ids at 0xA8 + 4k
  int32_t money = 0;                             // the place of item 2
  uint8_t element = 0;
};
ChestReading ReadChest(const ProcessMemory& memory, const GameLink& game, uint32_t chest);

// Item k (0..4) of a chest; the money box writes item 2's place.
void WriteChestItem(const ProcessMemory& memory, const GameLink& game, uint32_t chest, int item,
                    int32_t id);
void WriteChestMoney(const ProcessMemory& memory, const GameLink& game, uint32_t chest,
                     int32_t money);
void WriteChestElement(const ProcessMemory& memory, const GameLink& game, uint32_t chest,
                       int element);

// A reset puts an object back as the map first had it: untouched, shown, second flag set.
void ResetObject(const ProcessMemory& memory, const GameLink& game, uint32_t object);
// Taken: used, shown, second flag set.
void MarkObjectUsed(const ProcessMemory& memory, const GameLink& game, uint32_t object);
// Only the low byte of the use state, as the automatic take and trigger write it.
void TriggerObject(const ProcessMemory& memory, const GameLink& game, uint32_t object);

// Every chest of both tables reset.
void ResetAllChests(const ProcessMemory& memory, const GameLink& game);
// Every outdoor money and small chest and every indoor chest taken. Outdoor big chests are
// left alone: the game opens those with a key press of the player.
void TakeAllChests(const ProcessMemory& memory, const GameLink& game);

// --- The leader's position. --------------------------------------------------------------------

// Where the controlled character's position lives: its actor record A (A + 0 and A + 8 hold a
// second copy of x and z) and its walking position P (x, y, z). Taken from the character
// refresh, as it last found them.
struct LeaderPlace {
  uint32_t actor = 0;
  uint32_t position = 0;
};

enum class Axis { X = 0, Y = 1, Z = 2 };
// Writes one coordinate where the game keeps it: x to P and A + 0, y to P + 4, z to P + 8 and
// A + 8.
void WriteLeaderCoordinate(const ProcessMemory& memory, const GameLink& game,
                           const LeaderPlace& leader, Axis axis, float value);

// Copies an object's position bit for bit onto the leader, and with `withLayer` the object's
// layer into the map layer. Nothing is written unless the whole position could be read.
// True when the leader was moved.
bool JumpToObject(const ProcessMemory& memory, const GameLink& game, const LeaderPlace& leader,
                  uint32_t object, bool withLayer);

// The six moves of the leader.
enum class MoveDirection { Forward, Back, Left, Right, Up, Down };
// Truncates a float as a coordinate: toward zero, held at the 32-bit limits, not-a-number 0.
int32_t TruncateCoordinate(float value);
// Reads the coordinate the move changes, truncates it and the step, and writes the result as a
// float: forward z - step, back z + step, left x - step, right x + step, up y + step, down
// y - step. Nothing is written when the coordinate cannot be read. True when written.
bool MoveLeader(const ProcessMemory& memory, const GameLink& game, const LeaderPlace& leader,
                MoveDirection direction, int32_t step);
// Writes the three saved numbers, each truncated to an integer, as the leader's position.
void RestoreCoordinates(const ProcessMemory& memory, const GameLink& game,
                        const LeaderPlace& leader, const std::array<int32_t, 3>& xyz);

// --- The map layer. ----------------------------------------------------------------------------

// Reads the layer and writes 1 if it was 0, else 0. Returns the value written and whether the
// layer was non-zero before; none, and nothing written, when the layer cannot be read.
struct LayerToggle {
  int32_t written = 0;
  bool wasOn = false;
};
std::optional<LayerToggle> ToggleMapLayer(const ProcessMemory& memory, const GameLink& game);

// --- Map elements. -----------------------------------------------------------------------------

// Every outdoor slot reset, whatever its kind.
void ResetAllElements(const ProcessMemory& memory, const GameLink& game);
// Every outdoor slot shown on the map is removed from it.
void ClearAllElements(const ProcessMemory& memory, const GameLink& game);

// --- Monsters. ---------------------------------------------------------------------------------

inline constexpr uint32_t kMonsterRecordStride = 0x2200;
// The map state word reads this while monsters walk the map; monster operations act only then.
inline constexpr int32_t kMonsterMapState = 2;
inline constexpr int32_t kDefaultMonsterCount = 50;
// The monster table lies just before the indoor object table: record 50 is the last whose
// presence flag lies before it. A larger count would write flags into the indoor objects and
// past them, so the count box is held to it.
inline constexpr int32_t kLastMonsterRecord = 50;

// The records a count box's number N covers: 0..N, N held to 0..kLastMonsterRecord; none for
// a negative N.
int MonsterRecordCount(int32_t lastRecord);
// When the map state is 2: every record 0..N present (flag 1) or absent (flag 0) gets the
// other flag. Returns the number of records changed.
int ClearMonsters(const ProcessMemory& memory, const GameLink& game, int32_t lastRecord);
int SpawnMonsters(const ProcessMemory& memory, const GameLink& game, int32_t lastRecord);

// --- Mechanisms and save points. ---------------------------------------------------------------

// What the mechanism group shows of a mechanism: the opener picker and the count box, each
// enabled, disabled or left as it was.
enum class ControlState { Enabled, Disabled, Unchanged };
struct MechanismView {
  ControlState opener = ControlState::Unchanged;
  ControlState count = ControlState::Unchanged;
  int32_t openerValue = 0;  // Int32 at 0xA8, shown in whichever control is enabled
};
MechanismView ViewMechanism(const ProcessMemory& memory, const GameLink& game, uint32_t object);
// "自动开启": a crowd mechanism needs nobody any more, any other is triggered.
void OpenMechanism(const ProcessMemory& memory, const GameLink& game, uint32_t object,
                   uint8_t kind);
void WriteMechanismOpener(const ProcessMemory& memory, const GameLink& game, uint32_t object,
                          int32_t opener);
// Every outdoor mechanism of kind 12, 23 or 29 marked used (kind 19 is left alone).
void OpenAllMechanisms(const ProcessMemory& memory, const GameLink& game);

// The manual save switch asks the game to save now.
void ManualSave(const ProcessMemory& memory, const GameLink& game);

// A slot lent to the game as a save point for a moment: the slot is made a triggered save
// point, the game sees it during the wait, then the slot gets its three values back. A second
// borrow of a slot that is still lent does not start: it would save the borrowed values and
// restore those, leaving the slot a save point for good. A slot whose values cannot be read is
// not lent (there would be nothing to give back).
class SlotBorrower {
 public:
  using Wait = std::function<void()>;
  // Outdoor slot 4 and indoor slot 0 are the slots lent.
  static constexpr int kOutdoorSlot = 4;
  static constexpr int kIndoorSlot = 0;

  // Lends the slot, runs `wait` (which keeps the window working) and gives the values back.
  // False when nothing was lent.
  bool Borrow(const ProcessMemory& memory, const GameLink& game, uint32_t slot, const Wait& wait);
  bool lent(uint32_t slot) const { return lent_.count(slot) != 0; }

 private:
  std::set<uint32_t> lent_;
};

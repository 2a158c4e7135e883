#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/game_watcher.h"
#include "link/process_memory.h"

// The miscellany page: world and interface switches, volumes, the mini map and dialog layout,
// the level and item-count limits (operands in the game's code) and the dialogue line shown now.
// Every address comes from the address table entries below plus fixed offsets.

// ---- Where the page's values live, relative to address table entries ----------------------
namespace misc_layout {
// Weather bytes just before the game context pointer: non-zero = it snows / rains.
inline constexpr uint32_t kSnowBack = 0x34;
inline constexpr uint32_t kRainBack = 0x33;
// Four item-effect bytes inside member 0's record: 避邪, 退魔, 神眼, 精进.
inline constexpr uint32_t kItemEffects = 0x4F;
inline constexpr int kItemEffectCount = 4;
// Around the leader index: the lure byte before it and the float time the active item effect
// has run after it. The game ends the effect once that time is up.
inline constexpr uint32_t kLureBack = 7;
inline constexpr uint32_t kEffectTime = 8;
inline constexpr float kEffectTimeStarted = 0.0f;
inline constexpr float kEffectTimeOver = 60.0f;
// Around the role constants table: the camera switch and the main-menu icon's flags.
inline constexpr uint32_t kFreeRotationBack = 0x2C;
inline constexpr uint32_t kMenuIconAuxBack = 0x30;
inline constexpr uint32_t kMenuIconFlag = 0x10;
// The menu icon instruction's operand (one byte after the opcode): the address it loads from.
inline constexpr uint32_t kMenuIconOperand = 1;
// Second level-limit operand after the first; the item limit's int32 operand after its byte.
inline constexpr uint32_t kSecondLevelLimit = 9;
inline constexpr uint32_t kItemLimitWord = 4;
// Sound volumes: music M = [[music root] + 0xC], int32 at M + 0x6C / + 0x70, 40 per step;
// effects E = [effect root], float at E + 0xCC / + 0xD0, 0.02 per step.
inline constexpr uint32_t kMusicObject = 0xC;
inline constexpr uint32_t kMusicVolumes[2] = {0x6C, 0x70};
inline constexpr uint32_t kEffectVolumes[2] = {0xCC, 0xD0};
inline constexpr int32_t kMusicPerStep = 40;
// The screen layout P = [[[scene context pointer] + 0x24] + 0].
inline constexpr uint32_t kScreenLayoutHolder = 0x24;
inline constexpr uint32_t kMiniMapRect = 0x2FC;  // left, top, width, height (int32)
inline constexpr uint32_t kMiniMapShown = 0x324;
inline constexpr uint32_t kMiniMapFlag = 0x38;      // the uncaptioned switch
inline constexpr uint32_t kMiniMapFlagPair = 0x34;  // kept opposite to it
// Dialog layout fields and the dialogue switch.
inline constexpr uint32_t kDialogueOn = 0x24;
inline constexpr uint32_t kCursorRect = 0x110;
inline constexpr uint32_t kDialogueLength = 4;  // after the current dialogue's text address
}  // namespace misc_layout

// ---- Switches --------------------------------------------------------------------------------
// The page's plain toggle switches: each reads its value and writes the opposite.
enum class MiscSwitch {
  Snow,          // "下雪"
  Rain,          // "下雨"
  Revive,        // "回魂"
  Illusion,      // "幻境"
  FreeRotation,  // "自由转动"
  Ward,          // "避邪"
  Repel,         // "退魔"
  Sight,         // "神眼"
  Zeal,          // "精进"
  Lure,          // "诱敌"
  MiniMap,       // "小地图"
  MiniMapFlag,   // the uncaptioned box beside it
};
inline constexpr int kMiscSwitchCount = 12;

// The switch's caption ("" for the uncaptioned one) and, for that one, the name a screen reader
// speaks.
const char* MiscSwitchCaption(MiscSwitch which);
const char* MiscSwitchName(MiscSwitch which);
// False only for the camera switch: the page's refresh leaves its box alone.
bool RefreshShowsSwitch(MiscSwitch which);

// Reads the switch's value and writes the opposite (1 when it read 0, else 0), with its extra
// write: the item effects and the lure restart their time when switched on and end it when
// switched off; the uncaptioned mini-map switch keeps its pair opposite. Returns the new state.
bool ToggleMiscSwitch(const ProcessMemory& memory, const GameLink& game, MiscSwitch which);

// "取消对话": dialogue on (byte 1) is switched off and the box ticked (true); any other value is
// switched back to 1 and the box unticked (false).
bool ToggleDialogueSkip(const ProcessMemory& memory, const GameLink& game);

// "主菜单图标": points the game's menu-icon instruction at the icon flag and sets the auxiliary
// word (on every click; never undone), then sets the flag to the new state. `wasOn` is the
// state the switch's caption holds; returns the new state.
bool ClickMenuIcon(const ProcessMemory& memory, const GameLink& game, bool wasOn);

// One tick of "锁定附加状态时间": the active item effect's time starts again.
void HoldEffectTime(const ProcessMemory& memory, const GameLink& game);
// One tick of "对话框光标": the cursor's rectangle is set to zeros.
void ClearDialogCursor(const ProcessMemory& memory, const GameLink& game);

// ---- Boxes -----------------------------------------------------------------------------------
enum class MiscBox {
  Pawnshop,
  MiniMapLeft,
  MiniMapTop,
  MiniMapWidth,
  MiniMapHeight,
  SubtitleLeft,
  SubtitleTop,
  DialogLeft,
  DialogTop,
  DialogWidth,
  DialogHeight,
  CursorLeft,
  CursorTop,
  CursorWidth,
  CursorHeight,
  SubtitlePosLeft,
  SubtitlePosTop,
  SubtitlePosWidth,
  SubtitlePosHeight,
  CloseLeft,
  CloseTop,
  CloseWidth,
  CloseHeight,
  LevelLimit1,
  LevelLimit2,
  LevelLimit3,
  ItemLimit1,
  ItemLimit2,
  ItemLimit3,
};
inline constexpr int kMiscBoxCount = 29;

// Where a box's value sits: a fixed address (an entry plus an offset), or the screen layout
// read through its pointers at the moment of use.
enum class MiscBase {
  Pawnshop,
  ScreenLayout,
  DialogLayout,
  LevelLimit1,
  LevelLimit2,
  ItemLimit1,
  ItemLimit2
};
enum class MiscWidth { Byte, Int32 };

struct MiscBoxField {
  MiscBox box;
  MiscBase base;
  uint32_t offset;
  MiscWidth width;
};
// Every box of the page, in the order the refresh fills them.
const std::array<MiscBoxField, kMiscBoxCount>& MiscBoxFields();

// The layout table's rows ("字幕距离", "对话框", ...) and columns ("左距离", ...): row r's
// boxes are kLayoutRows[r].first + column, for the columns it has.
struct LayoutRow {
  const char* label;
  MiscBox first;
  int columns;
};
inline constexpr const char* kLayoutColumns[4] = {"左距离", "上距离", "宽度", "高度"};
inline constexpr LayoutRow kLayoutRows[] = {
    {"字幕距离", MiscBox::SubtitleLeft, 2}, {"对话框", MiscBox::DialogLeft, 4},
    {"对话框光标", MiscBox::CursorLeft, 4}, {"字幕位置", MiscBox::SubtitlePosLeft, 4},
    {"对话框小叉", MiscBox::CloseLeft, 4},  {"小地图", MiscBox::MiniMapLeft, 4},
};
inline constexpr MiscBox kCursorBoxes[4] = {MiscBox::CursorLeft, MiscBox::CursorTop,
                                            MiscBox::CursorWidth, MiscBox::CursorHeight};

// The address the box reads and writes now (the screen layout through its pointers).
uint32_t MiscBoxAddress(const ProcessMemory& memory, const GameLink& game, MiscBox box);
// Writes the box's number at its address in its width (a byte keeps the low 8 bits).
void WriteMiscBox(const ProcessMemory& memory, const GameLink& game, MiscBox box, int32_t value);

// ---- Sliders ---------------------------------------------------------------------------------
enum class MiscSlider { Music1, Music2, Effect1, Effect2 };
inline constexpr int kMiscSliderCount = 4;
inline constexpr const char* kSliderLabels[kMiscSliderCount] = {"音乐音量1", "音乐音量2",
                                                                "音效音量1", "音效音量2"};
// Music: position × 40 as int32; effects: position × 2 / 100 as float.
void WriteMiscSlider(const ProcessMemory& memory, const GameLink& game, MiscSlider slider,
                     int position);

// ---- The refresh -----------------------------------------------------------------------------
// Everything the page's one-second refresh shows, read in the page's order: sliders, pawnshop,
// item-effect ticks, the mini-map row, the dialog layout, the limits, weather and world flags.
struct MiscReading {
  std::array<int32_t, kMiscSliderCount> sliders{};
  std::array<int32_t, kMiscBoxCount> boxes{};
  std::array<bool, kMiscSwitchCount> switches{};  // those RefreshShowsSwitch() names
};
MiscReading ReadMiscPage(const ProcessMemory& memory, const GameLink& game);

// ---- The dialogue shown now ------------------------------------------------------------------
struct DialogueReading {
  std::string text;    // GBK, up to its zero byte
  int32_t length = 0;  // the game's own byte count
  // The bytes the game's text took before its zero byte, when it could be read: all the room a
  // save may be sure the game's buffer has. None when the text could not be read.
  std::optional<size_t> room;
  uint32_t at = 0;  // the text's address, as the dialogue pointer held it (with a room)
};
DialogueReading ReadCurrentDialogue(const ProcessMemory& memory, const GameLink& game);
// What a save did.
enum class DialogueSave {
  Saved,
  Cut,        // saved, but `room` cut the text
  LineMoved,  // nothing written: the game shows another line than the one read
};
// Writes the first `length` bytes of `text` (GBK; a two-byte character is never cut in half)
// and a zero byte over the current dialogue, never more text than `room` bytes (the text's size
// when it was read), so that the write stays inside what the game's text held. Only while the
// dialogue pointer still holds `at`, the address the text was read from: once the game has moved
// on, `room` says nothing about the line it shows now, and nothing is written. The game's length
// field stays as it is.
DialogueSave SaveCurrentDialogue(const ProcessMemory& memory, const GameLink& game,
                                 std::string_view text, int32_t length, uint32_t at, size_t room);

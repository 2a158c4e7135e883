/*
 * Reads and changes a running game's world, interface, sound and limit values through its process
 * memory. An address is built from an entry of the game's address table plus a fixed offset; the
 * mini-map and volume values lie behind pointers that are followed again at each call. No game
 * value is cached, so a switch is read before it is reversed and the refresh reads its values
 * anew. One table gives each box its base, offset and width. Saving the dialogue line needs a
 * reading first, since the address and room found there guard the write.
 */
#include "pages/misc/misc_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/gbk_text.h"

namespace L = misc_layout;

namespace {

// A row is found by the MiscSwitch value alone and carries no enum to check, so a new switch must
// take the same place here and in the enum, or it shows another's caption.
struct SwitchField {
  const char* caption;
  const char* name;
  bool refreshed;
};
// In MiscSwitch order.
constexpr SwitchField kSwitches[kMiscSwitchCount] = {
    {"下雪", "下雪", true}, {"下雨", "下雨", true},          {"回魂", "回魂", true},
    {"幻境", "幻境", true}, {"自由转动", "自由转动", false}, {"避邪", "避邪", true},
    {"退魔", "退魔", true}, {"神眼", "神眼", true},          {"精进", "精进", true},
    {"诱敌", "诱敌", true}, {"小地图", "小地图", true},      {"", "小地图旁的开关", true},
};

const GameAddressTable& Table(const GameLink& game) {
  return game.table;
}

uint32_t ItemEffectByte(const GameLink& game, int effect) {
  return Table(game).memberRecords + L::kItemEffects + static_cast<uint32_t>(effect);
}
uint32_t LureByte(const GameLink& game) {
  return Table(game).leaderIndex - L::kLureBack;
}
uint32_t EffectTime(const GameLink& game) {
  return Table(game).leaderIndex + L::kEffectTime;
}
uint32_t MenuIconFlag(const GameLink& game) {
  return Table(game).roleConstantsTable + L::kMenuIconFlag;
}

// Follows one pointer. The game's addresses are 32 bits wide, and the cast turns a value that
// ReadInt32() returns as negative back into an address above 0x7FFFFFFF.
uint32_t Pointer(const ProcessMemory& memory, const GameLink& game, uint32_t address) {
  return static_cast<uint32_t>(memory.ReadInt32(game.gamePid, address));
}

// P through the game's pointers; a failed read leaves a meaningless address whose reads and
// writes then fail, as the game's own pointers would.
uint32_t ScreenLayout(const ProcessMemory& memory, const GameLink& game) {
  // Three reads, each needing the one before: [scene context pointer], then [that + 0x24], then
  // [holder + 0]. The result holds only as long as the game keeps these pointers, so callers fetch
  // it afresh.
  const uint32_t scene = Pointer(memory, game, Table(game).sceneContextPointer);
  const uint32_t holder = Pointer(memory, game, scene + L::kScreenLayoutHolder);
  return Pointer(memory, game, holder);
}
uint32_t MusicVolumes(const ProcessMemory& memory, const GameLink& game) {
  const uint32_t owner = Pointer(memory, game, Table(game).musicVolumeRoot);
  return Pointer(memory, game, owner + L::kMusicObject);
}
uint32_t EffectVolumes(const ProcessMemory& memory, const GameLink& game) {
  return Pointer(memory, game, Table(game).effectVolumeRoot);
}

// Switches whose value is a byte at a fixed address.
uint32_t SwitchByte(const GameLink& game, MiscSwitch which) {
  const GameAddressTable& t = Table(game);
  switch (which) {
    case MiscSwitch::Snow:
      return t.gameContextPointer - L::kSnowBack;
    case MiscSwitch::Rain:
      return t.gameContextPointer - L::kRainBack;
    case MiscSwitch::Revive:
      return t.reviveFlag;
    case MiscSwitch::Illusion:
      return t.illusionFlag;
    case MiscSwitch::FreeRotation:
      return t.roleConstantsTable - L::kFreeRotationBack;
    case MiscSwitch::Ward:
      return ItemEffectByte(game, 0);
    case MiscSwitch::Repel:
      return ItemEffectByte(game, 1);
    case MiscSwitch::Sight:
      return ItemEffectByte(game, 2);
    case MiscSwitch::Zeal:
      return ItemEffectByte(game, 3);
    case MiscSwitch::Lure:
      return LureByte(game);
    // These two are 32-bit words behind the screen layout's pointers, so ToggleMiscSwitch()
    // handles them before it asks for a byte address; the 0 returned for them is no address.
    case MiscSwitch::MiniMap:
    case MiscSwitch::MiniMapFlag:
      break;
  }
  return 0;
}

// These five share the one time at leaderIndex + 8, so switching one of them also restarts or ends
// the time of another that is on.
bool RestartsEffectTime(MiscSwitch which) {
  return which == MiscSwitch::Ward || which == MiscSwitch::Repel || which == MiscSwitch::Sight ||
         which == MiscSwitch::Zeal || which == MiscSwitch::Lure;
}

// Any non-zero value counts as on, so 5 becomes 0 and 0 becomes 1. The result is 0 or 1 and
// nothing else, which lets ToggleMiscSwitch() write 1 - now as the opposite.
int32_t Opposite(int32_t old) {
  return old == 0 ? 1 : 0;
}

// The integer part of a value computed from a float the game holds, held at the 32-bit limits
// (NaN gives 0) so that whatever the game holds shows as some number. A float cannot hold most
// hundredths exactly (0.58 is 0.5799999833...), so a value within a hair of a whole number counts
// as that number: otherwise a slider set to 29 steps would read back as 28.
int32_t Truncated(double value) {
  constexpr double kHair = 1e-4;
  if (std::isnan(value)) return 0;
  const double nearest = std::round(value);
  // For 0.58 the value is about 57.9999983, within 0.0001 of 58, so 58 is taken; 57.9 is not that
  // close and is cut to 57. An infinity gives NaN in the subtraction, fails the comparison and
  // passes through trunc() to the limits below.
  const double truncated = std::abs(value - nearest) < kHair ? nearest : std::trunc(value);
  // Converting a double outside the int32_t range is undefined in C++, so both limits are tested
  // before the cast.
  if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(truncated);
}

// A base may carry more than one box, and the names do not run in step: the box LevelLimit2 lies 9
// bytes after the base LevelLimit1, while the base LevelLimit2 belongs to the box LevelLimit3. The
// item limits are arranged the same way, with 4 bytes between the first two.
constexpr std::array<MiscBoxField, kMiscBoxCount> kBoxFields = {{
    {MiscBox::Pawnshop, MiscBase::Pawnshop, 0, MiscWidth::Int32},
    {MiscBox::MiniMapLeft, MiscBase::ScreenLayout, L::kMiniMapRect + 0x0, MiscWidth::Int32},
    {MiscBox::MiniMapTop, MiscBase::ScreenLayout, L::kMiniMapRect + 0x4, MiscWidth::Int32},
    {MiscBox::MiniMapWidth, MiscBase::ScreenLayout, L::kMiniMapRect + 0x8, MiscWidth::Int32},
    {MiscBox::MiniMapHeight, MiscBase::ScreenLayout, L::kMiniMapRect + 0xC, MiscWidth::Int32},
    {MiscBox::SubtitleLeft, MiscBase::DialogLayout, 0x000, MiscWidth::Int32},
    {MiscBox::SubtitleTop, MiscBase::DialogLayout, 0x004, MiscWidth::Int32},
    {MiscBox::DialogLeft, MiscBase::DialogLayout, 0x050, MiscWidth::Int32},
    {MiscBox::DialogTop, MiscBase::DialogLayout, 0x054, MiscWidth::Int32},
    {MiscBox::DialogWidth, MiscBase::DialogLayout, 0x058, MiscWidth::Int32},
    {MiscBox::DialogHeight, MiscBase::DialogLayout, 0x05C, MiscWidth::Int32},
    {MiscBox::CursorLeft, MiscBase::DialogLayout, L::kCursorRect + 0x0, MiscWidth::Int32},
    {MiscBox::CursorTop, MiscBase::DialogLayout, L::kCursorRect + 0x4, MiscWidth::Int32},
    {MiscBox::CursorWidth, MiscBase::DialogLayout, L::kCursorRect + 0x8, MiscWidth::Int32},
    {MiscBox::CursorHeight, MiscBase::DialogLayout, L::kCursorRect + 0xC, MiscWidth::Int32},
    {MiscBox::SubtitlePosLeft, MiscBase::DialogLayout, 0x250, MiscWidth::Int32},
    {MiscBox::SubtitlePosTop, MiscBase::DialogLayout, 0x254, MiscWidth::Int32},
    {MiscBox::SubtitlePosWidth, MiscBase::DialogLayout, 0x258, MiscWidth::Int32},
    {MiscBox::SubtitlePosHeight, MiscBase::DialogLayout, 0x25C, MiscWidth::Int32},
    {MiscBox::CloseLeft, MiscBase::DialogLayout, 0x2B8, MiscWidth::Int32},
    {MiscBox::CloseTop, MiscBase::DialogLayout, 0x2BC, MiscWidth::Int32},
    {MiscBox::CloseWidth, MiscBase::DialogLayout, 0x2C0, MiscWidth::Int32},
    {MiscBox::CloseHeight, MiscBase::DialogLayout, 0x2C4, MiscWidth::Int32},
    {MiscBox::LevelLimit1, MiscBase::LevelLimit1, 0, MiscWidth::Byte},
    {MiscBox::LevelLimit2, MiscBase::LevelLimit1, L::kSecondLevelLimit, MiscWidth::Byte},
    {MiscBox::LevelLimit3, MiscBase::LevelLimit2, 0, MiscWidth::Byte},
    {MiscBox::ItemLimit1, MiscBase::ItemLimit1, 0, MiscWidth::Byte},
    {MiscBox::ItemLimit2, MiscBase::ItemLimit1, L::kItemLimitWord, MiscWidth::Int32},
    {MiscBox::ItemLimit3, MiscBase::ItemLimit2, 0, MiscWidth::Int32},
}};

// Proves at compile time that each row stands at its own enum value, because lookups use that
// value as the index. A row left out is caught as well: the array's tail is then zero-filled, and
// a zero box is Pawnshop, which matches only index 0.
constexpr bool FieldsInBoxOrder() {
  for (int i = 0; i < kMiscBoxCount; ++i) {
    if (static_cast<int>(kBoxFields[i].box) != i) return false;
  }
  return true;
}
static_assert(FieldsInBoxOrder());

uint32_t FixedBase(const GameLink& game, MiscBase base) {
  const GameAddressTable& t = Table(game);
  switch (base) {
    case MiscBase::Pawnshop:
      return t.pawnshopInvestment;
    case MiscBase::DialogLayout:
      return t.dialogLayout;
    case MiscBase::LevelLimit1:
      return t.levelLimitPatch1;
    case MiscBase::LevelLimit2:
      return t.levelLimitPatch2;
    case MiscBase::ItemLimit1:
      return t.itemLimitPatch1;
    case MiscBase::ItemLimit2:
      return t.itemLimitPatch2;
    case MiscBase::ScreenLayout:
      break;
  }
  return 0;
}

int32_t ReadField(const ProcessMemory& memory, int32_t pid, uint32_t address, MiscWidth width) {
  return width == MiscWidth::Byte ? memory.ReadByte(pid, address) : memory.ReadInt32(pid, address);
}

}  // namespace

const char* MiscSwitchCaption(MiscSwitch which) {
  return kSwitches[static_cast<int>(which)].caption;
}
const char* MiscSwitchName(MiscSwitch which) {
  return kSwitches[static_cast<int>(which)].name;
}
bool RefreshShowsSwitch(MiscSwitch which) {
  return kSwitches[static_cast<int>(which)].refreshed;
}

bool ToggleMiscSwitch(const ProcessMemory& memory, const GameLink& game, MiscSwitch which) {
  const int32_t pid = game.gamePid;
  if (which == MiscSwitch::MiniMap || which == MiscSwitch::MiniMapFlag) {
    // The read and the writes use this one result, so they reach the same layout even if the game
    // changes its pointers in between.
    const uint32_t layout = ScreenLayout(memory, game);
    const uint32_t field = which == MiscSwitch::MiniMap ? L::kMiniMapShown : L::kMiniMapFlag;
    const int32_t now = Opposite(memory.ReadInt32(pid, layout + field));
    memory.WriteInt32(pid, layout + field, now);
    if (which == MiscSwitch::MiniMapFlag)
      memory.WriteInt32(pid, layout + L::kMiniMapFlagPair, 1 - now);
    return now != 0;
  }
  const uint32_t address = SwitchByte(game, which);
  const int32_t now = Opposite(memory.ReadByte(pid, address));
  memory.WriteByte(pid, address, now);
  if (RestartsEffectTime(which)) {
    memory.WriteFloat(pid, EffectTime(game), now ? L::kEffectTimeStarted : L::kEffectTimeOver);
  }
  return now != 0;
}

bool ToggleDialogueSkip(const ProcessMemory& memory, const GameLink& game) {
  const uint32_t address = Table(game).dialogLayout + L::kDialogueOn;
  const bool skipping = memory.ReadByte(game.gamePid, address) == 1;
  memory.WriteByte(game.gamePid, address, skipping ? 0 : 1);
  return skipping;
}

bool ClickMenuIcon(const ProcessMemory& memory, const GameLink& game, bool wasOn) {
  const GameAddressTable& t = Table(game);
  const int32_t pid = game.gamePid;
  // The operand is the flag's address as a 32-bit word. It is written before the flag, so the
  // instruction already loads from there when the flag changes.
  memory.WriteInt32(pid, t.menuIconPatch + L::kMenuIconOperand,
                    static_cast<int32_t>(MenuIconFlag(game)));
  memory.WriteInt32(pid, t.roleConstantsTable - L::kMenuIconAuxBack, 1);
  // The state comes from the caller, not from the game: with wasOn false the flag becomes 1
  // whatever it held before.
  const bool now = !wasOn;
  memory.WriteInt32(pid, MenuIconFlag(game), now ? 1 : 0);
  return now;
}

void HoldEffectTime(const ProcessMemory& memory, const GameLink& game) {
  memory.WriteFloat(game.gamePid, EffectTime(game), L::kEffectTimeStarted);
}

void ClearDialogCursor(const ProcessMemory& memory, const GameLink& game) {
  for (MiscBox box : kCursorBoxes)
    memory.WriteInt32(game.gamePid, MiscBoxAddress(memory, game, box), 0);
}

const std::array<MiscBoxField, kMiscBoxCount>& MiscBoxFields() {
  return kBoxFields;
}

uint32_t MiscBoxAddress(const ProcessMemory& memory, const GameLink& game, MiscBox box) {
  const MiscBoxField& field = kBoxFields[static_cast<size_t>(box)];
  const uint32_t base = field.base == MiscBase::ScreenLayout ? ScreenLayout(memory, game)
                                                             : FixedBase(game, field.base);
  return base + field.offset;
}

void WriteMiscBox(const ProcessMemory& memory, const GameLink& game, MiscBox box, int32_t value) {
  const uint32_t address = MiscBoxAddress(memory, game, box);
  // The width must match the field: a 32-bit write to a byte operand would also overwrite the
  // three bytes of code after it.
  if (kBoxFields[static_cast<size_t>(box)].width == MiscWidth::Byte) {
    memory.WriteByte(game.gamePid, address, value);
  } else {
    memory.WriteInt32(game.gamePid, address, value);
  }
}

void WriteMiscSlider(const ProcessMemory& memory, const GameLink& game, MiscSlider slider,
                     int position) {
  const int index = static_cast<int>(slider);
  if (slider == MiscSlider::Music1 || slider == MiscSlider::Music2) {
    // Multiplied in 64 bits, then held at the int32_t limits: position 25 gives 1000, while
    // 53687092 gives 2147483680, which no longer fits and is stored as 2147483647.
    const int64_t volume = int64_t{position} * L::kMusicPerStep;
    memory.WriteInt32(
        game.gamePid, MusicVolumes(memory, game) + L::kMusicVolumes[index],
        static_cast<int32_t>(std::clamp<int64_t>(volume, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max())));
  } else {
    // The effect sliders are 2 and 3 in the enum, hence index - 2. Position 29 gives 29 * 2 / 100
    // = 0.58.
    memory.WriteFloat(game.gamePid, EffectVolumes(memory, game) + L::kEffectVolumes[index - 2],
                      static_cast<float>(position) * 2.0f / 100.0f);
  }
}

// Gathers one reading of the page without writing to the game. FreeRotation is not read and stays
// false in the result, so a caller must ask RefreshShowsSwitch() before it shows a switch.
MiscReading ReadMiscPage(const ProcessMemory& memory, const GameLink& game) {
  const int32_t pid = game.gamePid;
  const GameAddressTable& t = Table(game);
  MiscReading reading;
  const auto show = [&](MiscSwitch which, bool on) {
    reading.switches[static_cast<size_t>(which)] = on;
  };
  const auto readBox = [&](MiscBox box, uint32_t address) {
    reading.boxes[static_cast<size_t>(box)] =
        ReadField(memory, pid, address, kBoxFields[static_cast<size_t>(box)].width);
  };

  // 1. Sliders.
  const uint32_t music = MusicVolumes(memory, game);
  for (int k = 0; k < 2; ++k) {
    reading.sliders[k] = memory.ReadInt32(pid, music + L::kMusicVolumes[k]) / L::kMusicPerStep;
  }
  const uint32_t effects = EffectVolumes(memory, game);
  for (int k = 0; k < 2; ++k) {
    const double volume = memory.ReadFloat(pid, effects + L::kEffectVolumes[k]);
    // Undoes WriteMiscSlider(): 0.58 gives 58 and then 29. A value between two steps goes down, so
    // 0.59 gives 59 and then 29 too.
    reading.sliders[2 + k] = Truncated(volume * 100.0) / 2;
  }
  // 2. Pawnshop.
  readBox(MiscBox::Pawnshop, MiscBoxAddress(memory, game, MiscBox::Pawnshop));
  // 3. Item effects and the lure.
  for (MiscSwitch which : {MiscSwitch::Ward, MiscSwitch::Repel, MiscSwitch::Sight, MiscSwitch::Zeal,
                           MiscSwitch::Lure}) {
    show(which, memory.ReadByte(pid, SwitchByte(game, which)) != 0);
  }
  // 4. The mini-map row, through one reading of the pointers.
  const uint32_t layout = ScreenLayout(memory, game);
  for (int c = 0; c < 4; ++c) {
    // Reaches left, top, width and height by counting up the enum value, which works only while
    // these four stay adjacent.
    const auto box = static_cast<MiscBox>(static_cast<int>(MiscBox::MiniMapLeft) + c);
    readBox(box, layout + kBoxFields[static_cast<size_t>(box)].offset);
  }
  show(MiscSwitch::MiniMap, memory.ReadInt32(pid, layout + L::kMiniMapShown) != 0);
  show(MiscSwitch::MiniMapFlag, memory.ReadInt32(pid, layout + L::kMiniMapFlag) != 0);
  // 5. The dialog layout.
  for (int b = static_cast<int>(MiscBox::SubtitleLeft); b <= static_cast<int>(MiscBox::CloseHeight);
       ++b) {
    // Adding the base directly is right only because every box from SubtitleLeft to CloseHeight
    // has the DialogLayout base; a box with another base must not be put between them in the enum.
    readBox(static_cast<MiscBox>(b), t.dialogLayout + kBoxFields[static_cast<size_t>(b)].offset);
  }
  // 6. The level and item-count limits in the game's code.
  for (int b = static_cast<int>(MiscBox::LevelLimit1); b <= static_cast<int>(MiscBox::ItemLimit3);
       ++b) {
    readBox(static_cast<MiscBox>(b), MiscBoxAddress(memory, game, static_cast<MiscBox>(b)));
  }
  // 7. Weather and the world flags.
  for (MiscSwitch which :
       {MiscSwitch::Snow, MiscSwitch::Rain, MiscSwitch::Revive, MiscSwitch::Illusion}) {
    show(which, memory.ReadByte(pid, SwitchByte(game, which)) != 0);
  }
  return reading;
}

DialogueReading ReadCurrentDialogue(const ProcessMemory& memory, const GameLink& game) {
  const int32_t pid = game.gamePid;
  const uint32_t current = Table(game).currentDialogue;
  DialogueReading reading;
  const std::optional<uint32_t> text = ReadCheckedWord(memory, pid, current);
  if (text) reading.text = memory.ReadRegionText(pid, *text);
  reading.length = memory.ReadInt32(pid, current + L::kDialogueLength);
  // An empty text is room for its zero byte only; a text that could not be read is no room.
  char first;
  if (text && memory.ReadBlock(pid, *text, &first, 1)) {
    // The one-byte probe tells an empty line from an unreadable one, as both leave the text empty.
    // The room counts text bytes only, without the zero byte.
    reading.room = reading.text.size();
    reading.at = *text;
  }
  return reading;
}

DialogueSave SaveCurrentDialogue(const ProcessMemory& memory, const GameLink& game,
                                 std::string_view text, int32_t length, uint32_t at,
                                 size_t room) {
  const std::optional<uint32_t> now =
      ReadCheckedWord(memory, game.gamePid, Table(game).currentDialogue);
  // A pointer that cannot be read is treated like a moved line, since nothing then shows that `at`
  // still holds the line that was read.
  if (!now || *now != at) return DialogueSave::LineMoved;
  // Two cuts in turn. With 12 single-byte characters, length 10 and room 8, asked has 10 bytes and
  // kept 8, so the result is Cut; with length 6 both have 6 and the result is Saved, since the
  // caller asked for no more. A negative length counts as 0.
  const std::string_view asked = GbkCut(text, static_cast<size_t>(std::max(length, 0)));
  const std::string_view kept = GbkCut(asked, room);
  memory.WriteText(game.gamePid, at, kept);
  return kept.size() < asked.size() ? DialogueSave::Cut : DialogueSave::Saved;
}

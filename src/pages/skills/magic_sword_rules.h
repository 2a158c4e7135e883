#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct GameLink;
class ProcessMemory;

// Member 1's magic sword: the special skill it grants (kept just before member 1's skill block),
// its element, attack and synchronisation rate, two flags that open the magic-sword screen and
// the sword-flying screen, and the forms gained, a yin and a yang form for each element.
inline constexpr int kSwordElementCount = 5;  // 水 火 雷 风 土
inline constexpr uint32_t kSwordSkillBeforeSkillBlock = 0xC;
inline constexpr uint32_t kSwordSyncBeforeSkillBlock = 8;
// The form bytes start six bytes after the magic-sword screen flag. For element j: byte
// kFormSecond + j is 1 when the other form was gained too; kFormYinFirst + j is 1 when the yin
// form came first; kFormYangFirst + j when the yang form did.
inline constexpr uint32_t kFormsAfterSwordScreen = 6;
inline constexpr uint32_t kFormSecond = 0x0;
inline constexpr uint32_t kFormYinFirst = 0x8;
inline constexpr uint32_t kFormYangFirst = 0xD;
inline constexpr uint32_t kFormBytes = kFormYangFirst + kSwordElementCount;
// The sword skill selector lists the magic-sword skills first; a sword's skill is looked for in
// its first 88 entries only.
inline constexpr int kLastSwordSkillEntrySearched = 87;

struct MagicSwordAddresses {
  uint32_t skill = 0;
  uint32_t sync = 0;
  uint32_t attack = 0;
  uint32_t element = 0;
  uint32_t swordScreen = 0;
  uint32_t flyingScreen = 0;
  uint32_t forms = 0;
};
MagicSwordAddresses MagicSwordAddressesOf(const GameLink& game);

// The three form bytes of one element as the game holds them.
struct FormBytes {
  uint8_t yinFirst = 0;
  uint8_t yangFirst = 0;
  uint8_t second = 0;
};
// How the two boxes of an element show its form bytes: the form gained first is ticked, the
// other one too when the second flag is set; a yin-first flag wins over a yang-first flag.
struct FormBoxes {
  bool yin = false;
  bool yang = false;
};
FormBoxes FormBoxesOf(const FormBytes& bytes);

struct MagicSwordReading {
  int32_t skill = -1;
  std::optional<uint8_t> element;  // none when it could not be read
  bool swordScreen = false;
  bool flyingScreen = false;
  std::array<FormBoxes, kSwordElementCount> forms{};
};
MagicSwordReading ReadMagicSword(const ProcessMemory& memory, const GameLink& game);

// A form box clicked: the byte to flip is chosen from the element's bytes as the game holds them
// now (the partner box's state and its first-flag), and flipped: 1 becomes 0, anything else 1.
// Returns whether the clicked box is ticked now (the value written).
bool ClickFormBox(const ProcessMemory& memory, const GameLink& game, int element, bool yang);

// "魔剑界面开启" clicked: the flag inverted. `wasOn` decides the sound.
struct ScreenSwitch {
  bool on = false;
  bool wasOn = false;
};
ScreenSwitch ToggleSwordScreen(const ProcessMemory& memory, const GameLink& game);

// "御剑界面开启" clicked: the flag inverted; switching it on also switches the magic-sword screen
// on when that was off (swordScreenTurnedOn), switching it off leaves that screen alone.
struct FlyingSwitch {
  bool on = false;
  bool swordScreenTurnedOn = false;
};
FlyingSwitch ToggleFlyingScreen(const ProcessMemory& memory, const GameLink& game);

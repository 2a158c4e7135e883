/*
 * Locates the magic sword's fields, reads them into one snapshot and decides which bytes a click
 * changes. Addresses come from MagicSwordAddressesOf, and both the snapshot and the form clicks
 * decode form bytes with FormBoxesOf, so they agree on what counts as ticked. The click functions
 * read the current flags, write the new value and return the state to show, which is the value
 * sent and not one read back.
 */
#include "pages/skills/magic_sword_rules.h"

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

// The element must be 0 to 4. Element 2 takes its bytes from places 10, 15 and 2 of the block.
FormBytes FormBytesOf(const unsigned char* forms, int element) {
  return {forms[kFormYinFirst + element], forms[kFormYangFirst + element],
          forms[kFormSecond + element]};
}

uint8_t Flipped(uint8_t byte) {
  return byte == 1 ? 0 : 1;
}

}  // namespace

// The values follow the declaration order of MagicSwordAddresses. They share one type, so a
// swapped pair would still compile and send writes to the wrong field.
MagicSwordAddresses MagicSwordAddressesOf(const GameLink& game) {
  const GameAddressTable& t = game.table;
  return {t.memberSkillBlock - kSwordSkillBeforeSkillBlock,
          t.memberSkillBlock - kSwordSyncBeforeSkillBlock,
          t.magicSwordAttack,
          t.magicSwordElement,
          t.magicSwordUiFlag,
          t.swordFlyingUiFlag,
          t.magicSwordUiFlag + kFormsAfterSwordScreen};
}

// Yin-first 1 with second 1 ticks both boxes, and yang-first 1 alone ticks only yang. A second
// flag without either first flag ticks nothing.
FormBoxes FormBoxesOf(const FormBytes& b) {
  if (b.yinFirst != 0) return {true, b.second != 0};
  if (b.yangFirst != 0) return {b.second != 0, true};
  return {false, false};
}

MagicSwordReading ReadMagicSword(const ProcessMemory& memory, const GameLink& game) {
  const MagicSwordAddresses at = MagicSwordAddressesOf(game);
  const int32_t pid = game.gamePid;
  MagicSwordReading reading;
  reading.skill = memory.ReadInt32(pid, at.skill);
  // ReadBlock reports success, so a failed read leaves the element empty instead of passing for
  // element 0, 水.
  if (uint8_t element; memory.ReadBlock(pid, at.element, &element, 1)) reading.element = element;
  reading.swordScreen = memory.ReadByte(pid, at.swordScreen) != 0;
  reading.flyingScreen = memory.ReadByte(pid, at.flyingScreen) != 0;
  unsigned char forms[kFormBytes] = {};
  if (!memory.ReadBlock(pid, at.forms, forms, sizeof forms)) {
    // Cleared again so that whatever a failed read left in the buffer is not shown as forms.
    for (uint32_t k = 0; k < kFormBytes; ++k) forms[k] = 0;
  }
  for (int j = 0; j < kSwordElementCount; ++j) {
    reading.forms[j] = FormBoxesOf(FormBytesOf(forms, j));
  }
  return reading;
}

bool ClickFormBox(const ProcessMemory& memory, const GameLink& game, int element, bool yang) {
  if (element < 0 || element >= kSwordElementCount) return false;
  const int32_t pid = game.gamePid;
  const uint32_t forms = MagicSwordAddressesOf(game).forms;
  const auto j = static_cast<uint32_t>(element);
  const uint32_t yinFirst = forms + kFormYinFirst + j;
  const uint32_t yangFirst = forms + kFormYangFirst + j;
  const uint32_t second = forms + kFormSecond + j;
  const FormBytes bytes{memory.ReadByte(pid, yinFirst), memory.ReadByte(pid, yangFirst),
                        memory.ReadByte(pid, second)};
  const FormBoxes shown = FormBoxesOf(bytes);

  // The partner box ticked with its own first-flag set means both forms are there, this one
  // second: the click takes the second form away (or gives it). Otherwise the click is about
  // which form came first.
  uint32_t target;
  uint8_t old;
  if (!yang) {
    const bool partnerTicked = shown.yang;
    if (partnerTicked && bytes.yangFirst == 1) {
      target = second, old = bytes.second;
    } else {
      // With only yin-first set, a click on yin lands here and turns the 1 into 0, so neither box
      // is ticked any more.
      target = yinFirst, old = bytes.yinFirst;
    }
  } else {
    const bool partnerTicked = shown.yin;
    if (partnerTicked && bytes.yinFirst == 1) {
      // With yin-first 1 and second 0, a click on yang lands here and sets second to 1, which
      // ticks both boxes. The next click on yang takes it back to 0.
      target = second, old = bytes.second;
    } else if (partnerTicked) {
      target = yinFirst, old = bytes.yinFirst;
    } else {
      target = yangFirst, old = bytes.yangFirst;
    }
  }
  const uint8_t value = Flipped(old);
  memory.WriteByte(pid, target, value);
  return value != 0;
}

ScreenSwitch ToggleSwordScreen(const ProcessMemory& memory, const GameLink& game) {
  const MagicSwordAddresses at = MagicSwordAddressesOf(game);
  const bool wasOn = memory.ReadByte(game.gamePid, at.swordScreen) != 0;
  memory.WriteByte(game.gamePid, at.swordScreen, wasOn ? 0 : 1);
  return {!wasOn, wasOn};
}

FlyingSwitch ToggleFlyingScreen(const ProcessMemory& memory, const GameLink& game) {
  const MagicSwordAddresses at = MagicSwordAddressesOf(game);
  const int32_t pid = game.gamePid;
  FlyingSwitch result;
  if (memory.ReadByte(pid, at.flyingScreen) != 0) {
    result.on = false;
  } else {
    // With both flags 0, the sword screen's flag is written first and the flying flag after it,
    // and both result fields come back true.
    if (memory.ReadByte(pid, at.swordScreen) == 0) {
      memory.WriteByte(pid, at.swordScreen, 1);
      result.swordScreenTurnedOn = true;
    }
    result.on = true;
  }
  memory.WriteByte(pid, at.flyingScreen, result.on ? 1 : 0);
  return result;
}

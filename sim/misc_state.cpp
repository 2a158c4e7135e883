/*
 * Writes the starting weather, item effects, screen and dialog layouts and current dialogue line
 * into the simulated game's memory, and later runs the clock of the item effects. Nothing is
 * cached here: each advance reads the flags and the time back from that memory, so values changed
 * from outside count at the next call. The fill leaves one effect already running, which gives the
 * advance something to expire.
 */
#include "misc_state.h"

#include <string>

#include "game_memory.h"

namespace sim {
namespace {

namespace m = misc_layout;
using layout::Address;

// Our own line of dialogue, GBK: "客官，里边请！今天想来点什么？"
const std::string kDialogue =
    "\xBF\xCD\xB9\xD9\xA3\xAC\xC0\xEF\xB1\xDF\xC7\xEB\xA3\xA1\xBD\xF1\xCC\xEC\xCF\xEB\xC0\xB4\xB5"
    "\xE3\xCA\xB2\xC3\xB4\xA3\xBF";

// Rows of the dialog layout with our starting rectangles (the subtitle distance has two fields).
struct LayoutField {
  Address offset;
  std::int32_t value;
};
constexpr LayoutField kDialogLayout[] = {
    {0x000, 24},  {0x004, 440},                              // 字幕距离
    {0x050, 16},  {0x054, 352}, {0x058, 608}, {0x05C, 112},  // 对话框
    {0x110, 580}, {0x114, 440}, {0x118, 24},  {0x11C, 24},   // 对话框光标
    {0x250, 40},  {0x254, 372}, {0x258, 560}, {0x25C, 80},   // 字幕位置
    {0x2B8, 596}, {0x2BC, 356}, {0x2C0, 16},  {0x2C4, 16},   // 对话框小叉
};
constexpr std::int32_t kMiniMapRect[4] = {488, 8, 144, 144};
constexpr std::int32_t kPawnshopInvestment = 3000;

// The lure flag lies outside the effect bytes but shares their clock, so it is tested apart;
// without it a lone lure would never run out.
bool AnyItemEffect() {
  for (int k = 0; k < m::kItemEffectCount; ++k) {
    if (Peek<std::uint8_t>(m::kItemEffects + static_cast<Address>(k)) != 0) return true;
  }
  return Peek<std::uint8_t>(layout::kLureFlag) != 0;
}

}  // namespace

void FillMiscState() {
  Poke<std::uint8_t>(m::kSnow, 0);
  Poke<std::uint8_t>(m::kRain, 1);
  Poke<std::uint8_t>(layout::kRevivalFlag, 0);
  Poke<std::uint8_t>(layout::kIllusionFlag, 0);
  Poke<std::uint8_t>(m::kItemEffects + 2, 1);  // 神眼 is active, 12 seconds in
  Poke<float>(layout::kEffectTime, 12.0f);
  Poke<std::int32_t>(layout::kPawnshopInvestment, kPawnshopInvestment);
  Poke<std::uint8_t>(m::kFreeRotation, 0);
  Poke<std::int32_t>(m::kMenuIconAux, 0);
  Poke<std::int32_t>(m::kMenuIconFlag, 0);

  // Builds the chain a reader follows: scene context + 0x24 holds 0xDFE000, whose first word holds
  // 0xDFE100, the layout itself.
  const Address scene = PeekAddress(layout::kSceneContextPointer);
  Poke<std::uint32_t>(scene + m::kScreenLayoutHolder, m::kLayoutHolderBlock);
  Poke<std::uint32_t>(m::kLayoutHolderBlock, m::kScreenLayoutBlock);
  for (int c = 0; c < 4; ++c) {
    Poke(m::kScreenLayoutBlock + m::screen::kMiniMapRect + 4 * static_cast<Address>(c),
         kMiniMapRect[c]);
  }
  Poke<std::int32_t>(m::kScreenLayoutBlock + m::screen::kMiniMapShown, 1);
  Poke<std::int32_t>(m::kScreenLayoutBlock + m::screen::kFlag, 0);
  Poke<std::int32_t>(m::kScreenLayoutBlock + m::screen::kFlagPair, 1);

  for (const LayoutField& field : kDialogLayout)
    Poke(layout::kDialogLayout + field.offset, field.value);
  Poke<std::uint8_t>(m::kDialogueOn, 1);
  PokeText(m::kDialogueTextBlock, kDialogue, m::kDialogueTextSize);
  Poke<std::uint32_t>(layout::kCurrentDialogue, m::kDialogueTextBlock);
  // Counts bytes, not characters, and no terminator: 15 two-byte characters give 30.
  Poke<std::int32_t>(m::kDialogueLength, static_cast<std::int32_t>(kDialogue.size()));
}

void AdvanceItemEffects(double seconds) {
  // With no effect active the clock stands still.
  if (!AnyItemEffect()) return;
  const float time = Peek<float>(layout::kEffectTime) + static_cast<float>(seconds);
  // From 12 s, a step of 47 s stores 59 and the effects go on; a step of 48 s reaches 60 and ends
  // them all.
  if (time < m::kItemEffectDuration) {
    Poke<float>(layout::kEffectTime, time);
    return;
  }
  for (int k = 0; k < m::kItemEffectCount; ++k) {
    Poke<std::uint8_t>(m::kItemEffects + static_cast<Address>(k), 0);
  }
  Poke<std::uint8_t>(layout::kLureFlag, 0);
  // Parks the time at the limit, so an effect switched on later needs the time set back too, or
  // the next advance ends it.
  Poke<float>(layout::kEffectTime, m::kItemEffectDuration);
}

}  // namespace sim

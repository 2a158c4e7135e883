// The miscellany the simulated game keeps: weather and world flags, item effects and their
// running time, the pawnshop investment, the screen layout behind the scene context, the dialog
// layout and the dialogue line shown now, and the camera and main-menu switches.
#pragma once

#include <cstdint>

#include "game_layout.h"

namespace sim {

namespace misc_layout {
using layout::Address;

inline constexpr Address kSnow = layout::kGameContextPointer - 0x34;  // byte
inline constexpr Address kRain = layout::kGameContextPointer - 0x33;  // byte
// Four item-effect bytes in member 0's record: 避邪 退魔 神眼 精进.
inline constexpr Address kItemEffects = layout::kMemberRecords + 0x4F;
inline constexpr int kItemEffectCount = 4;
inline constexpr float kItemEffectDuration = 60.0f;  // seconds an item effect lasts
// Beside the role constants: the camera switch, the menu icon's auxiliary word and its flag.
inline constexpr Address kFreeRotation = layout::kRoleConstants - 0x2C;  // byte
inline constexpr Address kMenuIconAux = layout::kRoleConstants - 0x30;   // int32
inline constexpr Address kMenuIconFlag = layout::kRoleConstants + 0x10;  // int32

// The dialog layout: int32 fields from kDialogLayout, and the dialogue-on byte.
inline constexpr Address kDialogueOn = layout::kDialogLayout + 0x24;
inline constexpr Address kDialogueLength = layout::kCurrentDialogue + 4;  // int32 bytes

// The scene context S holds at +0x24 the address of a holder whose first word is the screen
// layout P.
inline constexpr Address kScreenLayoutHolder = 0x24;
namespace screen {
inline constexpr Address kMiniMapRect = 0x2FC;  // left, top, width, height
inline constexpr Address kMiniMapShown = 0x324;
inline constexpr Address kFlag = 0x38;  // kept opposite to kFlagPair
inline constexpr Address kFlagPair = 0x34;
}  // namespace screen

// The miscellany's blocks: its own slice of the spare range, 0xDFE000 up to 0xDFF000.
inline constexpr Address kSliceBegin = 0xDFE000;
inline constexpr Address kSliceEnd = 0xDFF000;
inline constexpr Address kLayoutHolderBlock = 0xDFE000;  // 0x100 bytes
inline constexpr Address kScreenLayoutBlock = 0xDFE100;  // 0x400 bytes
inline constexpr Address kDialogueTextBlock = 0xDFE800;  // 0x800 bytes
inline constexpr Address kDialogueTextSize = 0x800;
static_assert(kLayoutHolderBlock >= kSliceBegin && kLayoutHolderBlock + 4 <= kScreenLayoutBlock);
static_assert(kScreenLayoutBlock + screen::kMiniMapShown + 4 <= kDialogueTextBlock);
static_assert(kDialogueTextBlock + kDialogueTextSize <= kSliceEnd);
static_assert(kSliceBegin >= layout::kFreeBlocksBegin && kSliceEnd <= layout::kSpareEnd);
}  // namespace misc_layout

// Fills the miscellany's starting values; the scene context pointer must already be set.
void FillMiscState();

// The active item effect's time runs on; when it is up the effects end.
void AdvanceItemEffects(double seconds);

}  // namespace sim

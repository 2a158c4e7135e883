// Where the simulated game keeps the story block, the mini-game values behind their pointer
// chains and the world map; the game's own pointers lead into the simulated game's spare block
// 0xDFF800..0xDFFFFF.
#pragma once

#include "game_layout.h"

namespace sim::layout::story {

// The story block: from +4, 24-byte records; record 0 the main-story point, record r + 1 the
// stage of side story r.
inline constexpr Address kRecordsBegin = 4;
inline constexpr Address kRecordStride = 0x18;
inline constexpr int kSideStoryCount = 52;
inline constexpr Address kBlock = 0xDFF800;
inline constexpr Address kBlockSize = kRecordsBegin + (kSideStoryCount + 1) * kRecordStride;

// The magic-sword icon flag: scene context +0x45C -> +0x24 -> +4 -> flag at +0x38.
inline constexpr Address kIconFirstInScene = 0x45C;
inline constexpr Address kIconSecond = 0x24;
inline constexpr Address kIconThird = 0x4;
inline constexpr Address kIconFlag = 0x38;
inline constexpr Address kIconLinkA = 0xDFFD00;
inline constexpr Address kIconLinkB = 0xDFFD30;
inline constexpr Address kIconLinkC = 0xDFFD40;

// The boat: the boat entry points at a holder whose +0x14 is the boat; the boat's life is at
// +0x15C, its +0x24 points at a word that points at the boat record with two floats.
inline constexpr Address kBoatInHolder = 0x14;
inline constexpr Address kBoatLife = 0x15C;
inline constexpr Address kBoatRecordLink = 0x24;
inline constexpr Address kBoatTenth = 0x74;
inline constexpr Address kBoatWhole = 0x9C;
inline constexpr Address kBoatHolder = 0xDFFD80;
inline constexpr Address kBoat = 0xDFFDA0;
inline constexpr Address kBoatRecordWord = 0xDFFF00;
inline constexpr Address kBoatRecord = 0xDFFF08;

// The scene context's skiing time, and the appraisal time behind the holder at +0x6C0. The
// holder points into the scene block's unused tail so that its +0x1838 stays inside it.
inline constexpr Address kSkiingInScene = 0x11A0;
inline constexpr Address kAppraisalHolderInScene = 0x6C0;
inline constexpr Address kAppraisalTime = 0x1838;
inline constexpr Address kAppraisalHolder = kSceneContextBlock + 0x6C8;

inline constexpr int kWorldPlaceCount = 38;

static_assert(kBlock + kBlockSize <= kIconLinkA);
static_assert(kBoatRecord + kBoatWhole + 4 <= kSpareEnd);
static_assert(kAppraisalHolder + kAppraisalTime + 4 <= kSceneContextBlock + 0x2000);

}  // namespace sim::layout::story

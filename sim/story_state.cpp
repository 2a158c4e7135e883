/*
 * Lays out the starting story progress, mini-game values and world map in game memory. Values
 * behind pointers need their whole chain written too, so Link stores each hop and Poke the value
 * at its end. All addresses and figures are fixed, so a second call puts the same values back.
 */
#include "story_state.h"

#include <cstdint>

#include "game_memory.h"
#include "story_layout.h"

namespace sim {
namespace {

using layout::Address;
namespace story = layout::story;

constexpr std::int32_t kStartStoryPoint = 10200;
// Side stories begun so far: (side story, stage).
constexpr struct {
  int sideStory;
  std::int32_t stage;
} kSideStages[] = {{0, 1}, {2, 2}, {5, 1}, {9, 3}};

// A pointer in game memory takes four bytes, whatever the width of Address.
void Link(Address at, Address target) {
  Poke<std::uint32_t>(at, target);
}

void FillStoryBlock() {
  Link(layout::kStoryProgress, story::kBlock);
  Poke<std::int32_t>(story::kBlock + story::kRecordsBegin, kStartStoryPoint);
  for (const auto& begun : kSideStages) {
    // Record 0 is the main story, hence the + 1: side story 9 uses record 10, at offset 4 + 10 *
    // 24 = 244.
    Poke<std::int32_t>(story::kBlock + story::kRecordsBegin +
                           static_cast<Address>(begun.sideStory + 1) * story::kRecordStride,
                       begun.stage);
  }
}

void FillMiniGames() {
  const Address scene = layout::kSceneContextBlock;
  Link(scene + story::kIconFirstInScene, story::kIconLinkA);
  Link(story::kIconLinkA + story::kIconSecond, story::kIconLinkB);
  Link(story::kIconLinkB + story::kIconThird, story::kIconLinkC);
  Poke<std::int32_t>(story::kIconLinkC + story::kIconFlag, 0);

  Link(layout::kBoatPointer, story::kBoatHolder);
  Link(story::kBoatHolder + story::kBoatInHolder, story::kBoat);
  Poke<std::int32_t>(story::kBoat + story::kBoatLife, 800);
  Link(story::kBoat + story::kBoatRecordLink, story::kBoatRecordWord);
  // The boat reaches its record through this extra word, not directly.
  Link(story::kBoatRecordWord, story::kBoatRecord);
  // Both floats match the life of 800 set above, one as a tenth of it.
  Poke<float>(story::kBoatRecord + story::kBoatTenth, 80.0f);
  Poke<float>(story::kBoatRecord + story::kBoatWhole, 800.0f);

  Poke<float>(layout::kInfiltrationTime, 90.0f);
  Poke<std::int32_t>(layout::kDialogueTime, 30);
  Poke<std::int32_t>(scene + story::kSkiingInScene, 120);
  Link(scene + story::kAppraisalHolderInScene, story::kAppraisalHolder);
  // The holder starts 0x6C8 into the scene block, so this lands at 0x1F00, inside its 0x2000
  // bytes.
  Poke<std::int32_t>(story::kAppraisalHolder + story::kAppraisalTime, 45);
  Poke<std::uint8_t>(layout::kAppraisalSwitch, 0);
}

void FillWorldMap() {
  // The first places of the journey are open to travel, the next ones only seen.
  for (int place = 0; place < story::kWorldPlaceCount; ++place) {
    // Places 0 to 3 get 2, places 4 to 6 get 1 and the rest 0.
    const std::int32_t flag = place < 4 ? 2 : (place < 7 ? 1 : 0);
    Poke<std::int32_t>(layout::kWorldMapFlags + 4 * static_cast<Address>(place), flag);
  }
  Poke<std::uint8_t>(layout::kSwordFlyingUiFlag, 0);
}

}  // namespace

void FillStoryState() {
  FillStoryBlock();
  FillMiniGames();
  FillWorldMap();
}

}  // namespace sim

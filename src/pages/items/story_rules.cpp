/*
 * Turns the story block in the game's memory into list rows and picker entries, and a chosen entry
 * back into records. Reads and writes meet in StoryRecordAddress, which resolves the block anew
 * for each record, so no address is kept between calls. FindStoryPointRow, StageEntries and
 * StageEntryOf work on their arguments alone. StageEntryOf depends on the order in which
 * StageEntries builds its list.
 */
#include "pages/items/story_rules.h"

#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

// Side stories 0 and 1 each have one ending; choosing one clears the other.
struct Ending {
  int sideStory;
  int otherSideStory;
  const char* label;
};
constexpr Ending kEndings[] = {{0, 1, "青萝结局"}, {1, 0, "雁回结局"}};

const Ending* EndingOf(int sideStory) {
  for (const Ending& ending : kEndings) {
    if (ending.sideStory == sideStory) return &ending;
  }
  return nullptr;
}

bool IsSideStory(int sideStory) {
  return sideStory >= 0 && sideStory < kSideStoryCount;
}

}  // namespace

std::optional<uint32_t> StoryRecordAddress(const ProcessMemory& memory, const GameLink& game,
                                           int record) {
  const auto block = ReadCheckedWord(memory, game.gamePid, game.table.storyProgress);
  if (!block) return std::nullopt;
  // Record 2, the stage of side story 1, lies at block + 4 + 2 * 24 = block + 52. The record
  // number is not checked here, so a caller has to pass one that exists.
  return *block + kStoryRecordsBegin + static_cast<uint32_t>(record) * kStoryRecordStride;
}

namespace {

void WriteStoryRecord(const ProcessMemory& memory, const GameLink& game, int record,
                      int32_t value) {
  if (const auto address = StoryRecordAddress(memory, game, record)) {
    memory.WriteInt32(game.gamePid, *address, value);
  }
}

int32_t ReadStoryRecord(const ProcessMemory& memory, const GameLink& game, int record) {
  const auto address = StoryRecordAddress(memory, game, record);
  return address ? memory.ReadInt32(game.gamePid, *address) : -1;
}

}  // namespace

void SetStoryPoint(const ProcessMemory& memory, const GameLink& game, int32_t code) {
  WriteStoryRecord(memory, game, 0, code);
}

int32_t ReadStoryPoint(const ProcessMemory& memory, const GameLink& game) {
  return ReadStoryRecord(memory, game, 0);
}

std::optional<int> FindStoryPointRow(int32_t point, std::span<const int32_t> codes) {
  std::optional<int> row;
  for (size_t i = 0; i < codes.size(); ++i) {
    // With codes 100, 200, 300, point 250 gives row 1 and point 300 gives row 2. Point 301 gives
    // none, because the last row has no next code to bound it. The loop runs on after a match, so
    // the last of several equal codes wins.
    const bool between = i + 1 < codes.size() && codes[i] < point && point < codes[i + 1];
    if (point == codes[i] || between) row = static_cast<int>(i);
  }
  return row;
}

std::vector<StageEntry> StageEntries(int sideStory, int32_t stageCount) {
  // Stage 0 comes first so that stage n sits at index n; StageEntryOf returns the stage itself as
  // the index. The ending goes behind the stages to keep this true.
  std::vector<StageEntry> entries{{"未开启", 0, false}};
  for (int32_t stage = 1; stage <= stageCount; ++stage) {
    entries.push_back({"进度" + std::to_string(stage), stage, false});
  }
  if (const Ending* ending = EndingOf(sideStory)) entries.push_back({ending->label, 0, true});
  return entries;
}

std::optional<int> StageEntryOf(int sideStory, int32_t stage,
                                const std::vector<StageEntry>& entries) {
  // Tested before the range check, which would refuse -1 as negative.
  if (stage == kSideStoryEnded && EndingOf(sideStory)) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].ending) return static_cast<int>(i);
    }
  }
  // With three stages, side story 0 has its ending at index 4. A stored 4 is refused there, since
  // an ending is stored as -1 and not as its index.
  if (stage < 0 || stage >= static_cast<int32_t>(entries.size()) || entries[stage].ending) {
    return std::nullopt;
  }
  return stage;
}

std::optional<int32_t> ReadSideStoryStage(const ProcessMemory& memory, const GameLink& game,
                                          int sideStory) {
  if (!IsSideStory(sideStory)) return std::nullopt;
  const auto address = StoryRecordAddress(memory, game, sideStory + 1);
  if (!address) return std::nullopt;
  // Read with a check: the fallback -1 of a failed read is also the stage of an ended story.
  const auto stage = ReadCheckedWord(memory, game.gamePid, *address);
  if (!stage) return std::nullopt;
  // The checked word is unsigned; the cast turns 0xFFFFFFFF back into the -1 of an ended story.
  return static_cast<int32_t>(*stage);
}

void SetSideStoryStage(const ProcessMemory& memory, const GameLink& game, int sideStory,
                       const StageEntry& entry) {
  if (!IsSideStory(sideStory)) return;
  // An ending flag counts only on a side story that has an ending; on others the entry's plain
  // value is written.
  const Ending* ending = entry.ending ? EndingOf(sideStory) : nullptr;
  if (ending) {
    WriteStoryRecord(memory, game, ending->otherSideStory + 1, 0);
    WriteStoryRecord(memory, game, sideStory + 1, kSideStoryEnded);
    return;
  }
  WriteStoryRecord(memory, game, sideStory + 1, entry.value);
}

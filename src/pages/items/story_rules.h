#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct GameLink;
class ProcessMemory;

// The story block: the game keeps a pointer to it in the story-progress entry of the address
// table and moves it between loads, so every operation reads the pointer afresh. From 4 bytes in,
// it holds 24-byte records; only the first int32 of each is ours. Record 0 is the main-story
// point (a code of up to six decimal digits), record r + 1 the stage of side story r.
inline constexpr uint32_t kStoryRecordsBegin = 4;
inline constexpr uint32_t kStoryRecordStride = 0x18;
inline constexpr int kSideStoryCount = 52;
// Side stories 0 and 1 end in one of two endings that exclude each other; an ended side story
// holds -1.
inline constexpr int32_t kSideStoryEnded = -1;

// The address of story record `record` (0 = main story, r + 1 = side story r), through the
// game's pointer read now; none when the pointer cannot be read (nothing is written then).
std::optional<uint32_t> StoryRecordAddress(const ProcessMemory& memory, const GameLink& game,
                                           int record);

// Writes the main-story point. Reads give -1 and writes go nowhere when the pointer cannot be
// read.
void SetStoryPoint(const ProcessMemory& memory, const GameLink& game, int32_t code);
int32_t ReadStoryPoint(const ProcessMemory& memory, const GameLink& game);

// The row of the main-story list that stands for `point`: the last row whose code equals it or
// lies below it with the next row's code above it. Codes are the list's codes in row order.
// None when no row qualifies (a point below the first code, or above the last one).
std::optional<int> FindStoryPointRow(int32_t point, std::span<const int32_t> codes);

// One entry of the stage picker of a side story.
struct StageEntry {
  std::string label;  // UTF-8
  int32_t value = 0;  // the stage written for it
  bool ending = false;
};

// The picker of side story `sideStory` with `stageCount` stages: "未开启", "进度1".."进度n", and
// for side stories 0 and 1 their ending.
std::vector<StageEntry> StageEntries(int sideStory, int32_t stageCount);

// The picker entry that shows a stored stage: the stage itself, or the ending entry for -1 on
// side stories 0 and 1; none for a value the picker has no entry for.
std::optional<int> StageEntryOf(int sideStory, int32_t stage,
                                const std::vector<StageEntry>& entries);

// The stored stage of side story `sideStory`; none when it cannot be read (no game, the story
// block not there yet as on the title screen), which is not the ended stage -1.
std::optional<int32_t> ReadSideStoryStage(const ProcessMemory& memory, const GameLink& game,
                                          int sideStory);

// Writes the chosen entry: its stage, or, for an ending, 0 to the other ending's side story first
// and then -1 to this one. Side stories outside 0..51 are left alone.
void SetSideStoryStage(const ProcessMemory& memory, const GameLink& game, int sideStory,
                       const StageEntry& entry);

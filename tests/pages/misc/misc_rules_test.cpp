/*
 * Pins down how the misc page's rules translate between page values and the game's memory,
 * including addresses, widths, scaling and the order of some writes. The tests seed a fake game,
 * call one rule through the fixture's memory and link, then compare the resulting bytes and the
 * recorded writes. Tables list the byte switches and the boxes, so a new one is covered by adding
 * a row. The dialogue tests work in two steps: a reading yields an address and a room, and the
 * save needs both to decide whether and how much it may write.
 */
#include "pages/misc/misc_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fake_misc_game.h"

namespace {

using G = FakeMiscGame;

class MiscRulesTest : public testing::Test {
 protected:
  G g;
  // These refer into the fake declared above them, so it has to be constructed first and outlive
  // them.
  const ProcessMemory& memory = g.memory;
  const GameLink& game = g.game;
};

// Byte switches: the address each one flips, and whether it restarts the item effect's time.
struct ByteSwitchCase {
  MiscSwitch which;
  uint32_t address;
  bool effectTime;
};
constexpr ByteSwitchCase kByteSwitches[] = {
    {MiscSwitch::Snow, G::kSnow, false},
    {MiscSwitch::Rain, G::kRain, false},
    {MiscSwitch::Revive, G::kRevive, false},
    {MiscSwitch::Illusion, G::kIllusion, false},
    {MiscSwitch::FreeRotation, G::kFreeRotation, false},
    {MiscSwitch::Ward, G::kItemEffects + 0, true},
    {MiscSwitch::Repel, G::kItemEffects + 1, true},
    {MiscSwitch::Sight, G::kItemEffects + 2, true},
    {MiscSwitch::Zeal, G::kItemEffects + 3, true},
    {MiscSwitch::Lure, G::kLure, true},
};

TEST_F(MiscRulesTest, EachByteSwitchWritesTheOppositeAndOnlyItsOwnBytes) {
  for (const ByteSwitchCase& c : kByteSwitches) {
    SCOPED_TRACE(MiscSwitchCaption(c.which));
    // 33.0 is neither the 0.0 of a started effect nor the 60.0 of an ended one, so an unwanted
    // write to the time shows up.
    g.fake.PokeFloat(G::kEffectTime, 33.0f);
    g.fake.Poke8(c.address, 0);
    g.fake.ClearWrites();
    EXPECT_TRUE(ToggleMiscSwitch(memory, game, c.which));
    EXPECT_EQ(g.fake.Peek8(c.address), 1);
    // Turning an effect on starts its time at 0.0; nothing else touches the time.
    EXPECT_EQ(g.fake.PeekFloat(G::kEffectTime), c.effectTime ? 0.0f : 33.0f);
    ASSERT_EQ(g.fake.writes().size(), c.effectTime ? 2u : 1u);
    // The switch byte is written first and the time second. A one-byte write matters because the
    // four item effects lie at neighbouring addresses, where a wider write would also change the
    // next effects.
    EXPECT_EQ(g.fake.writes()[0].address, c.address);
    EXPECT_EQ(g.fake.writes()[0].bytes.size(), 1u);

    // Any non-zero value counts as on: switching writes 0, and an effect's time is over (60.0).
    g.fake.Poke8(c.address, 7);
    EXPECT_FALSE(ToggleMiscSwitch(memory, game, c.which));
    EXPECT_EQ(g.fake.Peek8(c.address), 0);
    EXPECT_EQ(g.fake.PeekFloat(G::kEffectTime), c.effectTime ? 60.0f : 33.0f);
  }
}

TEST_F(MiscRulesTest, TheMiniMapSwitchesGoThroughTheScreenLayoutPointers) {
  g.fake.Poke32(G::kScreenLayout + 0x324, 0);
  EXPECT_TRUE(ToggleMiscSwitch(memory, game, MiscSwitch::MiniMap));
  EXPECT_EQ(g.fake.Peek32(G::kScreenLayout + 0x324), 1);
  EXPECT_FALSE(ToggleMiscSwitch(memory, game, MiscSwitch::MiniMap));
  EXPECT_EQ(g.fake.Peek32(G::kScreenLayout + 0x324), 0);

  // The uncaptioned switch keeps its pair opposite.
  g.fake.Poke32(G::kScreenLayout + 0x38, 0);
  // The two words are written as opposites: switching on gives 1 at 0x38 and 0 at 0x34, switching
  // off gives 0 and 1. The returned state follows the word at 0x38.
  EXPECT_TRUE(ToggleMiscSwitch(memory, game, MiscSwitch::MiniMapFlag));
  EXPECT_EQ(g.fake.Peek32(G::kScreenLayout + 0x38), 1);
  EXPECT_EQ(g.fake.Peek32(G::kScreenLayout + 0x34), 0);
  EXPECT_FALSE(ToggleMiscSwitch(memory, game, MiscSwitch::MiniMapFlag));
  EXPECT_EQ(g.fake.Peek32(G::kScreenLayout + 0x38), 0);
  EXPECT_EQ(g.fake.Peek32(G::kScreenLayout + 0x34), 1);
}

TEST_F(MiscRulesTest, ABrokenPointerChainWritesNothingAndDoesNotFail) {
  g.fake.Poke32(G::kScene + 0x24, 0x7000'0000);  // leads nowhere
  g.fake.ClearWrites();
  ToggleMiscSwitch(memory, game, MiscSwitch::MiniMap);
  ToggleMiscSwitch(memory, game, MiscSwitch::MiniMapFlag);
  // The mini map's box takes the same pointer path as its switches, so it must drop its write as
  // well when the path is broken.
  WriteMiscBox(memory, game, MiscBox::MiniMapWidth, 5);
  EXPECT_TRUE(g.fake.writes().empty());
  const MiscReading reading = ReadMiscPage(memory, game);
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::MiniMapLeft)], -1);
  // A failed read counts as on (-1 is not 0), as the game's own value would.
  EXPECT_TRUE(reading.switches[static_cast<size_t>(MiscSwitch::MiniMap)]);
}

// A dialogue-on byte of 1 is switched off and ticks "取消对话"; any other value switches dialogue
// back on (1) and unticks it.
TEST_F(MiscRulesTest, SkippingDialogueTicksOnlyWhenDialogueWasOn) {
  struct Case {
    uint8_t before;
    uint8_t after;
    bool ticked;
  };
  // Only exactly 1 counts as dialogue on. A byte of 2 goes to 1 and stays unticked, unlike the
  // byte switches, where any non-zero value is on and goes to 0.
  for (const Case& c : {Case{1, 0, true}, Case{0, 1, false}, Case{2, 1, false}}) {
    g.fake.Poke8(G::kDialogueOn, c.before);
    EXPECT_EQ(ToggleDialogueSkip(memory, game), c.ticked) << int{c.before};
    EXPECT_EQ(g.fake.Peek8(G::kDialogueOn), c.after) << int{c.before};
  }
}

// A click returns the opposite of the state passed in, and the flag ends up equal to that result.
// Switching off only clears the flag: the operand keeps pointing at the flag and the auxiliary
// word stays 1, so neither can be used to tell whether the icon is on.
TEST_F(MiscRulesTest, TwoMenuIconClicksLeaveTheFlagOffButThePatchAndAuxiliaryWordWritten) {
  const int32_t originalOperand = 0x58B2A0;
  g.fake.Poke32(G::kMenuIconOperand, originalOperand);
  EXPECT_TRUE(ClickMenuIcon(memory, game, false));
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconFlag), 1);
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconOperand), static_cast<int32_t>(G::kMenuIconFlag));
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconAux), 1);

  g.fake.ClearWrites();
  EXPECT_FALSE(ClickMenuIcon(memory, game, true));
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconFlag), 0);
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconOperand), static_cast<int32_t>(G::kMenuIconFlag));
  EXPECT_EQ(g.fake.Peek32(G::kMenuIconAux), 1);
  // The patch and the auxiliary word are written again on every click, the flag last.
  ASSERT_EQ(g.fake.writes().size(), 3u);
  // The operand has to point at the flag and the auxiliary word has to be set before the flag gets
  // its new value, so the order of the three writes is part of the rule.
  EXPECT_EQ(g.fake.writes()[0].address, G::kMenuIconOperand);
  EXPECT_EQ(g.fake.writes()[1].address, G::kMenuIconAux);
  EXPECT_EQ(g.fake.writes()[2].address, G::kMenuIconFlag);
}

TEST_F(MiscRulesTest, TheLockTicksHoldTheEffectTimeAndClearTheDialogCursor) {
  g.fake.PokeFloat(G::kEffectTime, 41.5f);
  HoldEffectTime(memory, game);
  EXPECT_EQ(g.fake.PeekFloat(G::kEffectTime), 0.0f);

  // The four cursor words get 100 to 103, so each starts non-zero and a skipped one is noticed.
  // The word right after them holds 77 and must survive, which catches a clear that runs one word
  // too far.
  for (uint32_t k = 0; k < 4; ++k) g.fake.Poke32(G::kDialogLayout + 0x110 + 4 * k, 100 + k);
  g.fake.Poke32(G::kDialogLayout + 0x120, 77);
  ClearDialogCursor(memory, game);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(g.fake.Peek32(G::kDialogLayout + 0x110 + 4 * k), 0);
  EXPECT_EQ(g.fake.Peek32(G::kDialogLayout + 0x120), 77);
}

// Every box, with the address and width it writes, written down from the game's layout.
struct BoxCase {
  MiscBox box;
  uint32_t address;
  size_t width;
};
constexpr uint32_t P = G::kScreenLayout, D = G::kDialogLayout;
constexpr BoxCase kBoxes[] = {
    {MiscBox::Pawnshop, G::kPawnshop, 4},
    {MiscBox::MiniMapLeft, P + 0x2FC, 4},
    {MiscBox::MiniMapTop, P + 0x300, 4},
    {MiscBox::MiniMapWidth, P + 0x304, 4},
    {MiscBox::MiniMapHeight, P + 0x308, 4},
    {MiscBox::SubtitleLeft, D + 0x000, 4},
    {MiscBox::SubtitleTop, D + 0x004, 4},
    {MiscBox::DialogLeft, D + 0x050, 4},
    {MiscBox::DialogTop, D + 0x054, 4},
    {MiscBox::DialogWidth, D + 0x058, 4},
    {MiscBox::DialogHeight, D + 0x05C, 4},
    {MiscBox::CursorLeft, D + 0x110, 4},
    {MiscBox::CursorTop, D + 0x114, 4},
    {MiscBox::CursorWidth, D + 0x118, 4},
    {MiscBox::CursorHeight, D + 0x11C, 4},
    {MiscBox::SubtitlePosLeft, D + 0x250, 4},
    {MiscBox::SubtitlePosTop, D + 0x254, 4},
    {MiscBox::SubtitlePosWidth, D + 0x258, 4},
    {MiscBox::SubtitlePosHeight, D + 0x25C, 4},
    {MiscBox::CloseLeft, D + 0x2B8, 4},
    {MiscBox::CloseTop, D + 0x2BC, 4},
    {MiscBox::CloseWidth, D + 0x2C0, 4},
    {MiscBox::CloseHeight, D + 0x2C4, 4},
    {MiscBox::LevelLimit1, G::kLevelLimit1, 1},
    {MiscBox::LevelLimit2, G::kLevelLimit2, 1},
    {MiscBox::LevelLimit3, G::kLevelLimit3, 1},
    {MiscBox::ItemLimit1, G::kItemLimitByte, 1},
    {MiscBox::ItemLimit2, G::kItemLimitWord, 4},
    {MiscBox::ItemLimit3, G::kItemLimitWord2, 4},
};
// A box added to the enum without a row here stops the build, so no box goes untested unnoticed.
static_assert(std::size(kBoxes) == kMiscBoxCount);

TEST_F(MiscRulesTest, EachBoxWritesItsOwnAddressInItsWidthAndTheRefreshReadsItBack) {
  for (const BoxCase& c : kBoxes) {
    SCOPED_TRACE(static_cast<int>(c.box));
    g.fake.ClearWrites();
    // 0x12345 + box: a byte keeps the low 8 bits.
    const int32_t typed = 0x12345 + static_cast<int32_t>(c.box);
    WriteMiscBox(memory, game, c.box, typed);
    // Exactly one write, at the box's own address and width, shows that the neighbouring fields
    // are left alone.
    ASSERT_EQ(g.fake.writes().size(), 1u);
    EXPECT_EQ(g.fake.writes()[0].address, c.address);
    EXPECT_EQ(g.fake.writes()[0].bytes.size(), c.width);
    const int32_t stored = c.width == 1 ? (typed & 0xFF) : typed;
    EXPECT_EQ(ReadMiscPage(memory, game).boxes[static_cast<size_t>(c.box)], stored);
  }
}

TEST_F(MiscRulesTest, SlidersWriteVolumesThroughTheirPointersAndReadBackTheSamePosition) {
  // Music volume is the position times 40, so 20 gives 800 and 7 gives 280. Effect volume is the
  // position times 2 / 100, so 40 gives 0.8 and 29 gives 0.58.
  WriteMiscSlider(memory, game, MiscSlider::Music1, 20);
  WriteMiscSlider(memory, game, MiscSlider::Music2, 7);
  EXPECT_EQ(g.fake.Peek32(G::kMusic + 0x6C), 800);
  EXPECT_EQ(g.fake.Peek32(G::kMusic + 0x70), 280);
  WriteMiscSlider(memory, game, MiscSlider::Effect1, 40);
  WriteMiscSlider(memory, game, MiscSlider::Effect2, 29);
  EXPECT_FLOAT_EQ(g.fake.PeekFloat(G::kEffects + 0xCC), 0.8f);
  EXPECT_FLOAT_EQ(g.fake.PeekFloat(G::kEffects + 0xD0), 0.58f);

  // Every position a slider offers comes back as itself after a write.
  for (int position = 0; position <= 100; ++position) {
    for (MiscSlider slider :
         {MiscSlider::Music1, MiscSlider::Music2, MiscSlider::Effect1, MiscSlider::Effect2}) {
      WriteMiscSlider(memory, game, slider, position);
      EXPECT_EQ(ReadMiscPage(memory, game).sliders[static_cast<size_t>(slider)], position)
          << static_cast<int>(slider);
    }
  }
}

TEST_F(MiscRulesTest, SliderPositionsFromOddGameValues) {
  struct Case {
    int32_t music;
    float effect;
    int32_t musicPosition;
    int32_t effectPosition;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Positions are cut toward zero: 819 / 40 is 20.475 and gives 20, -81 / 40 gives -2, and 0.575
  // gives 57.5 / 2, so 28. Values outside the slider's range are passed on as they are. An effect
  // too large for an integer is held at 2147483647 before halving, which gives 1073741823, and NaN
  // becomes 0, since converting either directly to an integer is undefined in C++.
  for (const Case& c : {Case{819, 0.575f, 20, 28}, Case{-81, -0.3f, -2, -15},
                        Case{2147483647, 1e30f, 53687091, 1073741823}, Case{0, nan, 0, 0}}) {
    g.fake.Poke32(G::kMusic + 0x6C, c.music);
    g.fake.PokeFloat(G::kEffects + 0xCC, c.effect);
    const MiscReading reading = ReadMiscPage(memory, game);
    EXPECT_EQ(reading.sliders[0], c.musicPosition) << c.music;
    EXPECT_EQ(reading.sliders[2], c.effectPosition) << c.effect;
  }
}

TEST_F(MiscRulesTest, TheRefreshShowsTheGameAndWritesNothing) {
  g.fake.Poke32(G::kPawnshop, 5000);
  g.fake.Poke8(G::kItemEffects + 2, 1);  // 神眼
  g.fake.Poke8(G::kLure, 3);
  g.fake.Poke8(G::kSnow, 1);
  // 9 here and 3 for the lure check that the refresh takes any non-zero byte as on, the same rule
  // the toggles use.
  g.fake.Poke8(G::kIllusion, 9);
  g.fake.Poke8(G::kFreeRotation, 1);
  g.fake.Poke32(G::kScreenLayout + 0x324, 1);
  g.fake.Poke8(G::kLevelLimit3, 250);
  g.fake.Poke32(G::kItemLimitWord2, 999);
  g.fake.ClearWrites();

  const MiscReading reading = ReadMiscPage(memory, game);
  EXPECT_TRUE(g.fake.writes().empty());
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::Pawnshop)], 5000);
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::LevelLimit3)], 250);
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::ItemLimit3)], 999);
  const auto on = [&](MiscSwitch which) { return reading.switches[static_cast<size_t>(which)]; };
  EXPECT_TRUE(on(MiscSwitch::Sight));
  EXPECT_TRUE(on(MiscSwitch::Lure));
  EXPECT_TRUE(on(MiscSwitch::Snow));
  EXPECT_TRUE(on(MiscSwitch::Illusion));
  EXPECT_TRUE(on(MiscSwitch::MiniMap));
  EXPECT_FALSE(on(MiscSwitch::Ward));
  EXPECT_FALSE(on(MiscSwitch::Rain));
  EXPECT_FALSE(on(MiscSwitch::MiniMapFlag));
  // The byte was set to 1 above, yet this switch is excluded from what a refresh shows, so its
  // tick must not be taken from the reading.
  EXPECT_FALSE(RefreshShowsSwitch(MiscSwitch::FreeRotation));
}

TEST_F(MiscRulesTest, WithoutAGameTheRefreshShowsFallbacks) {
  GameLink detached = game;
  // A process id of 0 stands for no attached game, so each read gives its fallback instead of a
  // value from the fake, which still holds its data.
  detached.gamePid = 0;
  const MiscReading reading = ReadMiscPage(memory, detached);
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::Pawnshop)], -1);
  EXPECT_EQ(reading.boxes[static_cast<size_t>(MiscBox::LevelLimit1)], 0);  // a byte's fallback
  // The fallback goes through the same scaling as a real volume: -1 / 40 is cut to 0, while -1.0
  // becomes -100 and then -50.
  EXPECT_EQ(reading.sliders[0], 0);                                        // -1 / 40
  EXPECT_EQ(reading.sliders[2], -50);                                      // -1.0 × 100 / 2
  EXPECT_EQ(g.fake.writes().size(), 0u);
}

TEST_F(MiscRulesTest, ReadingTheDialogueGivesItsTextAndTheGamesLength) {
  g.SetDialogue("Hello there", 11);
  const DialogueReading reading = ReadCurrentDialogue(memory, game);
  EXPECT_EQ(reading.text, "Hello there");
  EXPECT_EQ(reading.length, 11);
}

TEST_F(MiscRulesTest, SavingTheDialogueKeepsOnlyTheGivenLengthAndLeavesTheLengthField) {
  g.SetDialogue("Hello there", 11);
  SaveCurrentDialogue(memory, game, "Howdy partner", 5, G::kDialogueText, 11);
  // Five characters and a terminator are written, so the space at index 5 becomes the zero and the
  // old "there" remains behind it. The game's length field still says 11, because a save touches
  // the text alone.
  EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, 12), std::string("Howdy\0there", 11) + '\0');
  EXPECT_EQ(g.fake.Peek32(G::kDialogueLength), 11);
}

TEST_F(MiscRulesTest, SavingTheDialogueNeverCutsACharacterInHalf) {
  struct Case {
    int32_t length;
    std::string saved;
  };
  const std::string text = "\xC4\xE3\xBA\xC3!";  // 你好! in GBK: 5 bytes
  // Each of the first two characters takes two bytes. A length of 3 would end inside the second
  // one, so only the first is kept; 4 fits both. A negative length acts as 0, and 99 is held to
  // the text's own 5 bytes. The room of 10 is never the limit here.
  for (const Case& c : {Case{3, "\xC4\xE3"}, Case{4, "\xC4\xE3\xBA\xC3"}, Case{0, ""}, Case{-5, ""},
                        Case{99, text}}) {
    g.SetDialogue("0123456789", 10);
    SaveCurrentDialogue(memory, game, text, c.length, G::kDialogueText, 10);
    EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, c.saved.size() + 1), c.saved + '\0') << c.length;
  }
}

TEST_F(MiscRulesTest, ASaveNeverWritesPastTheTextAsItWasRead) {
  struct Case {
    std::string gameText;  // what the game held when it was read
    std::string typed;
    std::string after;  // the game's bytes after the save, terminator and what follows included
    bool cut;
  };
  const std::string you = "\xC4\xE3", hao = "\xBA\xC3";  // 你, 好 in GBK
  // The room is the length of the text that was read. "Hello world" over "Hi" keeps "He", and an
  // empty line has room for the terminator only. Over "abc", two double-byte characters need 4
  // bytes and only 3 are there, so the second is dropped whole and the old terminator stays behind
  // the new one.
  const Case cases[] = {
      {"Hi", "Hello world", std::string("He\0YZ", 5), true},
      {"Hi", "Ok", std::string("Ok\0YZ", 5), false},
      {"", "Hello", std::string("\0YZ", 3), true},
      {"abc", you + hao, you + std::string("\0\0YZ", 4), true},  // never half of 好
      {"abcd", you + hao, you + hao + std::string("\0YZ", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameText + " <- " + c.typed);
    // The bytes Y and Z after the terminator stand for whatever the game keeps there and must come
    // through unchanged. The length of 99 is larger than any text used, so only the room can
    // shorten a save.
    g.SetDialogue(c.gameText + std::string("\0YZ", 3), 99);
    const DialogueReading reading = ReadCurrentDialogue(memory, game);
    // The room is empty when nothing could be read, so it is asserted before it is dereferenced
    // below.
    ASSERT_EQ(reading.room, c.gameText.size());
    EXPECT_EQ(SaveCurrentDialogue(memory, game, c.typed, 99, reading.at, *reading.room),
              c.cut ? DialogueSave::Cut : DialogueSave::Saved);
    EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, c.after.size()), c.after);
  }
}

TEST_F(MiscRulesTest, ADialoguePointerThatLeadsNowhereReadsEmptyAndSavesNothing) {
  g.fake.Poke32(G::kCurrentDialogue, -1);
  EXPECT_EQ(ReadCurrentDialogue(memory, game).text, "");
  EXPECT_FALSE(ReadCurrentDialogue(memory, game).room.has_value());
  g.fake.ClearWrites();
  // The address and the room look usable, but the save checks the game's current pointer against
  // the address and refuses, because the pointer no longer matches it.
  EXPECT_EQ(SaveCurrentDialogue(memory, game, "text", 4, G::kDialogueText, 4),
            DialogueSave::LineMoved);
  EXPECT_TRUE(g.fake.writes().empty());
}

// A save belongs to the line that was read: once the pointer holds another line (or cannot be
// read), the room of the old one says nothing about it, and nothing is written anywhere.
TEST_F(MiscRulesTest, ASaveWritesOnlyWhileThePointerHoldsTheLineThatWasRead) {
  constexpr uint32_t kOtherLine = G::kDialogueText + 0x100;
  g.SetDialogue("A long line of the old talk", 27);
  // The other line has room for 3 characters, while the one that was read has 27. Saving "Changed"
  // here with the old room would run over the bytes after "Yes", which is why the address is
  // compared before anything is written.
  g.fake.PokeBytes(kOtherLine, std::string("Yes\0after", 9));
  const DialogueReading reading = ReadCurrentDialogue(memory, game);
  ASSERT_EQ(reading.at, G::kDialogueText);
  struct Case {
    const char* what;
    uint32_t pointer;
  };
  for (const Case& c : {Case{"another line", kOtherLine}, Case{"the pointer at -1", 0xFFFFFFFFu}}) {
    g.fake.Poke32(G::kCurrentDialogue, static_cast<int32_t>(c.pointer));
    g.fake.ClearWrites();
    EXPECT_EQ(SaveCurrentDialogue(memory, game, "Changed", 99, reading.at, *reading.room),
              DialogueSave::LineMoved)
        << c.what;
    EXPECT_TRUE(g.fake.writes().empty()) << c.what;
  }
  EXPECT_EQ(g.fake.PeekBytes(kOtherLine, 9), std::string("Yes\0after", 9));
  // Back on the line that was read, the save goes through.
  g.fake.Poke32(G::kCurrentDialogue, static_cast<int32_t>(G::kDialogueText));
  EXPECT_EQ(SaveCurrentDialogue(memory, game, "Changed", 99, reading.at, *reading.room),
            DialogueSave::Saved);
  EXPECT_EQ(g.fake.PeekBytes(G::kDialogueText, 8), std::string("Changed\0", 8));
}

}  // namespace

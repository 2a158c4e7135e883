#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "fake_game_memory.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

// A game for the miscellany page's tests: the memory the page reaches, mapped sparsely at the
// game's addresses, with the pointer blocks behind the screen layout and the two volume objects,
// and an attached link with the table resolved as on attach. The addresses are written here from
// the game's documented layout, apart from the editor's constants.
struct FakeMiscGame {
  static constexpr int32_t kPid = 4242;

  // Code operands.
  static constexpr uint32_t kItemLimitByte = 0x40CF40, kItemLimitWord = 0x40CF44;
  static constexpr uint32_t kItemLimitWord2 = 0x47061C;
  static constexpr uint32_t kMenuIconOperand = 0x452703;
  static constexpr uint32_t kLevelLimit1 = 0x49DEF6, kLevelLimit2 = 0x49DEFF;
  static constexpr uint32_t kLevelLimit3 = 0x4A346F;
  // Image data around the role constants (0x58B260).
  static constexpr uint32_t kMenuIconAux = 0x58B230, kFreeRotation = 0x58B234;
  static constexpr uint32_t kMenuIconFlag = 0x58B270;
  // World data.
  static constexpr uint32_t kSnow = 0xBFDA40, kRain = 0xBFDA41;
  static constexpr uint32_t kItemEffects = 0xC04667;  // 避邪 退魔 神眼 精进
  static constexpr uint32_t kLure = 0xC10CC1, kEffectTime = 0xC10CD0;
  static constexpr uint32_t kPawnshop = 0xD92788;
  static constexpr uint32_t kDialogLayout = 0xDBAF20, kDialogueOn = 0xDBAF44;
  static constexpr uint32_t kCurrentDialogue = 0xDBB1B8, kDialogueLength = 0xDBB1BC;
  static constexpr uint32_t kSceneContextPointer = 0xDBD894;
  static constexpr uint32_t kRevive = 0xDE6CD8, kIllusion = 0xDE8B40;
  static constexpr uint32_t kEffectRoot = 0x1012B988, kMusicRoot = 0x21152C14;
  // Where this fake keeps the blocks the game's pointers lead to.
  static constexpr uint32_t kScene = 0xE10000, kLayoutHolder = 0xE11000, kScreenLayout = 0xE12000;
  static constexpr uint32_t kDialogueText = 0xE13000, kEffects = 0xE14000;
  static constexpr uint32_t kMusicOwner = 0xE15000, kMusic = 0xE16000;

  FakeMiscGame() {
    fake.Map(0x40C000, 0x98000);  // the code from the item limit to the level limits
    fake.Map(0x58B000, 0x1000);
    fake.Map(0xBFD000, 0x1000);
    fake.Map(0xC04000, 0x1000);
    fake.Map(0xC10000, 0x1000);
    fake.Map(0xD92000, 0x1000);
    fake.Map(0xDBA000, 0x4000);
    fake.Map(0xDE6000, 0x3000);
    fake.Map(0xE10000, 0x7000);
    fake.Map(0x1012B000, 0x1000);
    fake.Map(0x21152000, 0x1000);
    fake.Poke32(kSceneContextPointer, static_cast<int32_t>(kScene));
    fake.Poke32(kScene + 0x24, static_cast<int32_t>(kLayoutHolder));
    fake.Poke32(kLayoutHolder, static_cast<int32_t>(kScreenLayout));
    fake.Poke32(kEffectRoot, static_cast<int32_t>(kEffects));
    fake.Poke32(kMusicRoot, static_cast<int32_t>(kMusicOwner));
    fake.Poke32(kMusicOwner + 0xC, static_cast<int32_t>(kMusic));
    fake.Poke32(kCurrentDialogue, static_cast<int32_t>(kDialogueText));
    game.gamePid = kPid;
    ResolveGameAddressTable(game.table, memory, kPid);
  }

  void SetDialogue(const std::string& text, int32_t length) {
    fake.PokeBytes(kDialogueText, std::string(text) + '\0');
    fake.Poke32(kDialogueLength, length);
  }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
  GameLink game;
};

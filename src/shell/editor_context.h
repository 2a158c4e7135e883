#pragma once

struct GameLink;
class MessagePresenter;
class ProcessMemory;
class PromptSounds;

// What every group needs from the rest of the program, handed down once at start-up so that
// tests can hand down fakes: the game memory, the attach state with its address table, the
// prompt sounds and the message boxes.
struct EditorContext {
  const ProcessMemory& memory;
  GameLink& game;
  PromptSounds& sounds;
  MessagePresenter& messages;
};

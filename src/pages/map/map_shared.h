#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "link/key_press.h"
#include "pages/map/map_rules.h"
#include "shell/editor_context.h"

class QCheckBox;
class QPushButton;
class QWidget;

// What the map page needs beyond the editor context: the simulated key presses that open a big
// chest or an element, whether the game's window is in front (presses go to whatever window is),
// and the wait of a borrowed save point (Delay, which keeps the window working).
struct MapServices {
  KeySender* keys = nullptr;
  std::function<bool()> gameInFront;
  std::function<void(int32_t milliseconds)> wait;
};

// State the five map groups share: the leader's place as the character refresh last found it,
// the boxes that show the slot a step looked at, and the save-point borrower. Each group holds
// it; it lives as long as the last of them.
class MapShared {
 public:
  MapShared(const EditorContext& context, MapServices services);

  const EditorContext& context() const { return context_; }
  const ProcessMemory& memory() const { return context_.memory; }
  const GameLink& game() const { return context_.game; }
  PromptSounds& sounds() const { return context_.sounds; }
  // Every map operation acts only while a game is attached.
  bool attached() const;
  bool gameInFront() const { return services_.gameInFront && services_.gameInFront(); }
  // PressKey of the space key in the given mode.
  void pressSpace(int32_t mode) const;
  void waitMilliseconds(int32_t milliseconds) const;

  void setLeader(const LeaderPlace& leader) { leader_ = leader; }
  const std::optional<LeaderPlace>& leader() const { return leader_; }
  // Jumps to the object when the leader's place is known. True when the leader was moved.
  bool jumpTo(uint32_t object, bool withLayer) const;

  // The "内存地址" and "元件代码" boxes and the small box beside them that shows an exit's
  // destination sit in the chest group; every step of the page shows there through these.
  struct SlotDisplay {
    std::function<void(const ExaminedSlot&)> examined;
    std::function<void(int32_t)> destination;
  };
  void setSlotDisplay(SlotDisplay display) { display_ = std::move(display); }
  void showExamined(const std::optional<ExaminedSlot>& slot) const;
  void showDestination(int32_t destination) const;

  SlotBorrower& borrower() { return borrower_; }

 private:
  EditorContext context_;
  MapServices services_;
  std::optional<KeyPresser> presser_;
  std::optional<LeaderPlace> leader_;
  SlotDisplay display_;
  SlotBorrower borrower_;
};

// A button or check box with its caption.
QPushButton* MapButton(const char* caption, QWidget* parent);
QCheckBox* MapCheckBox(const char* caption, QWidget* parent);

#pragma once

#include <QGroupBox>
#include <QStringList>
#include <array>
#include <optional>

#include "pages/misc/misc_rules.h"
#include "shell/editor_context.h"

class LockSwitch;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class RegistryGroup;
class ValueBox;

// Captions of the main-menu icon switch: its state lives in the caption alone, one trailing
// blank while it is on.
inline const QString kMenuIconOff = QStringLiteral("主菜单图标");
inline const QString kMenuIconOn = QStringLiteral("主菜单图标 ");

// The group "杂项修改" of page 5: world and interface switches, volumes, the mini-map and dialog
// layout, the level and item-count limits, the dialogue shown now, two locks, and the registry
// group inside it. The page's one-second refresh fills everything but the dialogue, the camera
// and menu-icon switches and the lock boxes, and writes nothing.
class MiscGroup : public QGroupBox {
 public:
  // The registry group, when given, is placed inside this group.
  MiscGroup(const EditorContext& context, RegistryGroup* registry, QWidget* parent = nullptr);

  void refresh();

  // Click actions that hotkeys run too.
  void clickSwitch(MiscSwitch which);
  void clickSkipDialogue();
  void clickMenuIcon();
  void readDialogue();
  void saveDialogue();
  LockSwitch& stateTimeLock() { return *stateTimeLock_; }
  LockSwitch& dialogCursorLock() { return *cursorLock_; }

  QCheckBox* switchBox(MiscSwitch which) const { return switches_[static_cast<size_t>(which)]; }
  QCheckBox* skipDialogueBox() const { return skipDialogue_; }
  QCheckBox* menuIconBox() const { return menuIcon_; }
  ValueBox* box(MiscBox which) const { return boxes_[static_cast<size_t>(which)]; }
  QSlider* slider(MiscSlider which) const { return sliders_[static_cast<size_t>(which)]; }
  ValueBox* dialogueLengthBox() const { return dialogueLength_; }
  QPlainTextEdit* dialogueText() const { return dialogueText_; }

 private:
  QWidget* buildSwitches();
  QWidget* buildValues();
  QWidget* buildLayoutTable();
  QWidget* buildDialogue();
  ValueBox* makeBox(MiscBox which, const QString& name);

  EditorContext context_;
  std::array<QCheckBox*, kMiscSwitchCount> switches_{};
  std::array<ValueBox*, kMiscBoxCount> boxes_{};
  std::array<QSlider*, kMiscSliderCount> sliders_{};
  QCheckBox* skipDialogue_ = nullptr;
  QCheckBox* menuIcon_ = nullptr;
  LockSwitch* stateTimeLock_ = nullptr;
  LockSwitch* cursorLock_ = nullptr;
  ValueBox* dialogueLength_ = nullptr;
  QPlainTextEdit* dialogueText_ = nullptr;
  // What "读取当前对话" found: the room the game's text took (none before a read, or when the
  // text could not be read) and its line breaks, which the text box does not keep.
  std::optional<size_t> dialogueRoom_;
  uint32_t dialogueAt_ = 0;  // where the text read lies; a save writes only while it is shown
  QStringList dialogueBreaks_;
};

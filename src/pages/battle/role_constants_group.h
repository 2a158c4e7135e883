#pragma once

#include <QGroupBox>
#include <QString>

#include "pages/battle/role_constants_rules.h"
#include "shell/control_array.h"
#include "shell/editor_context.h"

class QLineEdit;
class QPushButton;
class ValueBox;

// The six buttons that step or reset the protagonist's speeds; hotkeys run them as clicks do.
enum class SpeedButton { WalkUp, WalkDefault, WalkDown, RunUp, RunDefault, RunDown };

// The group "NPC和主角的角色常数" of page 4: one box per movement constant, "读取数据" to show
// them all, and the step buttons for the protagonist's walking and running speeds. Works in and
// out of battle. Boxes are shown only by "读取数据"; a step or reset does not refresh them.
class RoleConstantsGroup : public QGroupBox {
 public:
  explicit RoleConstantsGroup(const EditorContext& context, QWidget* parent = nullptr);

  // "读取数据": shows every constant's whole part (never writes), then PromptOnSound.
  void readConstants();
  // The first visit of the page: reads the constants while the first box is still empty.
  void readIfNeverShown();
  // The click action of a step or reset button.
  void clickSpeedButton(SpeedButton button);
  // Puts a text into constant k's box and writes it as an edit would; for groups whose switches
  // change a movement constant through its box (the encounter switch sets "追踪范围4").
  void applyConstantText(int constant, const QString& text);

  // Box k (1..24) of the ControlArray.
  ValueBox* constantBox(int constant) const { return boxes_.at(constant); }
  QLineEdit* stepBox() const { return step_; }
  QPushButton* speedButton(SpeedButton button) const;
  QPushButton* readButton() const { return read_; }

 private:
  void buildControls();

  EditorContext context_;
  ControlArray<ValueBox> boxes_{"role constants", kRoleConstantCount};
  QLineEdit* step_ = nullptr;
  QPushButton* read_ = nullptr;
  QPushButton* speedButtons_[6] = {};
};

#pragma once

#include <QGroupBox>
#include <array>
#include <memory>

#include "pages/map/map_shared.h"

class QPushButton;
class ValueBox;
struct LeaderPosition;

// The group "出口●坐标": the outdoor exits stepped through with a jump to each, the six moves
// of the controlled character, its coordinate boxes (filled by the character refresh), the
// saved coordinates and the map layer.
class ExitGroup : public QGroupBox {
 public:
  explicit ExitGroup(std::shared_ptr<MapShared> shared, QWidget* parent = nullptr);

  // The character refresh's reading of the leader: kept for the moves and jumps of the whole
  // page, and shown in the coordinate boxes (shown, never written back).
  void showLeaderPosition(const LeaderPosition& position);

  // The click actions, which hotkeys run too.
  void clickNextExit();                     // "室外下一出口"
  void clickMove(MoveDirection direction);  // "前＝W" ... "下＝"
  void clickSaveCoordinates();              // "保存坐标"
  void clickRestoreCoordinates();           // "取回坐标"
  void clickToggleMapLayer();               // "地图层次"

  const ObjectCursor& cursor() const { return cursor_; }
  ValueBox* coordinateBox(Axis axis) const { return coordinates_[static_cast<size_t>(axis)]; }
  ValueBox* savedBox(Axis axis) const { return saved_[static_cast<size_t>(axis)]; }
  // The step of forward/back (0), left/right (1), up/down (2).
  ValueBox* stepBox(int pair) const { return steps_[static_cast<size_t>(pair)]; }
  QPushButton* moveButton(MoveDirection direction) const {
    return moves_[static_cast<size_t>(direction)];
  }
  QPushButton* layerButton() const { return layer_; }

 private:
  void buildControls();

  std::shared_ptr<MapShared> shared_;
  ObjectCursor cursor_;
  std::array<ValueBox*, 3> coordinates_{};
  std::array<ValueBox*, 3> saved_{};
  std::array<ValueBox*, 3> steps_{};
  std::array<QPushButton*, 6> moves_{};
  QPushButton* layer_ = nullptr;
};

/*
 * Finds the usable exits of the outdoor map and sends the leader to them, and moves the leader by
 * steps, typed coordinates or a saved place. showLeaderPosition supplies the leader's place to the
 * shared state and fills the coordinate boxes; the moves, the coordinate writes and the restore
 * need that leader and write nothing without one. Saving and restoring pass through three text
 * boxes, not through a hidden copy. The map layer button works apart from all this and needs only
 * an attached game.
 */
#include "pages/map/exit_group.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/character/character_rules.h"
#include "shell/box_number.h"
#include "shell/value_box.h"

namespace {

// The move buttons, each with the step box of its pair.
struct MoveButton {
  // The direction is also the index of the button in moves_, so each direction may appear only
  // once in the table.
  MoveDirection direction;
  const char* caption;
  int pair;
};
// The two directions of a pair stand next to each other, because buildControls takes the column
// from the entry's position. The pair given here has to agree with the one clickMove derives from
// the direction.
constexpr MoveButton kMoveButtons[] = {
    {MoveDirection::Forward, "前＝W", 0}, {MoveDirection::Back, "后＝", 0},
    {MoveDirection::Left, "左＝", 1},     {MoveDirection::Right, "右＝", 1},
    {MoveDirection::Up, "上＝", 2},       {MoveDirection::Down, "下＝", 2},
};
constexpr const char* kStepNames[3] = {"前后步长", "左右步长", "上下步长"};
constexpr const char* kStepTexts[3] = {"100", "100", "50"};
constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};
constexpr const char* kSavedNames[3] = {"保存的X", "保存的Y", "保存的Z"};

const QString kLayerCaption = QStringLiteral("地图层次");

// An exit the leader can use: a destination, and a place on the map.
bool UsableExit(const ProcessMemory& memory, const GameLink& game, const SlotView& slot) {
  if (!IsExit(slot.kind)) return false;
  // A destination of 0 or less leads nowhere. A failed read, which gives -1, is refused by the
  // same test.
  if (memory.ReadInt32(game.gamePid, slot.address + map_object::kDestination) <= 0) return false;
  float xyz[3];
  if (!memory.ReadBlock(game.gamePid, slot.address + map_object::kPosition, xyz, sizeof xyz)) {
    return false;
  }
  // Only a position of exactly 0, 0, 0 counts as no place; 0, 0, 12.5 is accepted.
  return xyz[0] != 0 || xyz[1] != 0 || xyz[2] != 0;
}

}  // namespace

ExitGroup::ExitGroup(std::shared_ptr<MapShared> shared, QWidget* parent)
    : QGroupBox(QStringLiteral("出口●坐标"), parent), shared_(std::move(shared)) {
  buildControls();
}

void ExitGroup::buildControls() {
  auto* grid = new QGridLayout(this);
  int row = 0;

  auto* nextExit = MapButton("室外下一出口", this);
  connect(nextExit, &QPushButton::clicked, this, [this] { clickNextExit(); });
  grid->addWidget(nextExit, row++, 0, 1, 3);

  // The step boxes are made ahead of the buttons but join the grid after them, in column 2 beside
  // their pair.
  for (int pair = 0; pair < 3; ++pair) {
    auto* step = new ValueBox(this);
    step->setText(QString::fromUtf8(kStepTexts[pair]));
    step->setAccessibleName(QString::fromUtf8(kStepNames[pair]));
    steps_[static_cast<size_t>(pair)] = step;
  }
  for (int i = 0; i < 6; ++i) {
    const MoveButton& move = kMoveButtons[i];
    auto* button = MapButton(move.caption, this);
    connect(button, &QPushButton::clicked, this,
            [this, direction = move.direction] { clickMove(direction); });
    moves_[static_cast<size_t>(move.direction)] = button;
    // Entry 3, the move to the right, has pair 1 and 3 % 2 = 1, so it lands in the second row of
    // the block, second column.
    grid->addWidget(button, row + move.pair, i % 2);
  }
  for (int pair = 0; pair < 3; ++pair)
    grid->addWidget(steps_[static_cast<size_t>(pair)], row + pair, 2);
  row += 3;

  for (int axis = 0; axis < 3; ++axis) {
    auto* box = new ValueBox(this);
    box->setWriteAction([this, axis](const QString& text) {
      // A typed coordinate is dropped silently when no game is attached or no leader is known.
      if (!shared_->attached() || !shared_->leader()) return;
      // The loop index becomes the Axis, so the enumerators must number X, Y and Z as 0, 1 and 2,
      // in the order of kAxisNames.
      WriteLeaderCoordinate(shared_->memory(), shared_->game(), *shared_->leader(),
                            static_cast<Axis>(axis), BoxFloatNumber(text));
    });
    coordinates_[static_cast<size_t>(axis)] = box;
    auto* label = new QLabel(QString::fromUtf8(kAxisNames[axis]), this);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row++, 1, 1, 2);
  }

  auto* save = MapButton("保存坐标", this);
  auto* restore = MapButton("取回坐标", this);
  connect(save, &QPushButton::clicked, this, [this] { clickSaveCoordinates(); });
  connect(restore, &QPushButton::clicked, this, [this] { clickRestoreCoordinates(); });
  grid->addWidget(save, row, 0);
  grid->addWidget(restore, row++, 1);
  for (int axis = 0; axis < 3; ++axis) {
    auto* box = new ValueBox(this);
    box->setAccessibleName(QString::fromUtf8(kSavedNames[axis]));
    saved_[static_cast<size_t>(axis)] = box;
    grid->addWidget(box, row, axis);
  }
  ++row;

  layer_ = new QPushButton(kLayerCaption, this);
  connect(layer_, &QPushButton::clicked, this, [this] { clickToggleMapLayer(); });
  grid->addWidget(layer_, row++, 0);
  grid->setRowStretch(row, 1);
}

// The leader is stored before the boxes are filled, so a later edit goes to the actor whose
// position is on screen. Call it again whenever the leader changes, or moves and edits keep using
// the earlier one.
void ExitGroup::showLeaderPosition(const LeaderPosition& position) {
  shared_->setLeader(LeaderPlace{position.actor, position.coordinates});
  for (size_t axis = 0; axis < 3; ++axis) {
    coordinates_[axis]->showText(ShortestFloatText(position.xyz[axis]));
  }
}

void ExitGroup::clickNextExit() {
  if (!shared_->attached()) return;
  const ProcessMemory& memory = shared_->memory();
  const GameLink& game = shared_->game();
  std::optional<ExaminedSlot> examined;
  const std::optional<SlotView> exit = StepCursor(
      memory, game, MapTable::Outdoor, cursor_,
      [&](const SlotView& slot) { return UsableExit(memory, game, slot); }, &examined);
  shared_->showExamined(examined);
  if (!exit) {
    shared_->sounds().PlayOff();
    return;
  }
  // Reached only with an exit in hand; after a scan without one the destination box keeps its
  // earlier number.
  shared_->showDestination(
      memory.ReadInt32(game.gamePid, exit->address + map_object::kDestination));
  shared_->jumpTo(exit->address, true);
  shared_->sounds().PlayOn();
}

void ExitGroup::clickMove(MoveDirection direction) {
  if (!shared_->attached()) return;
  // Halving the direction gives its step box: a direction numbered 3 uses box 3 / 2 = 1. This
  // needs the enumerators to start at 0 and keep opposite directions together.
  const auto pair = static_cast<size_t>(direction) / 2;
  // Without a known leader nothing moves, but the click is still confirmed with the on sound.
  if (shared_->leader()) {
    MoveLeader(shared_->memory(), shared_->game(), *shared_->leader(), direction,
               BoxNumber(steps_[pair]->text()));
  }
  shared_->sounds().PlayOn();
}

void ExitGroup::clickSaveCoordinates() {
  if (!shared_->attached()) return;
  // Copies the text on screen and reads nothing from the game, so a coordinate box the player has
  // edited is saved as it stands.
  for (size_t axis = 0; axis < 3; ++axis) saved_[axis]->showText(coordinates_[axis]->text());
  shared_->sounds().PlayOn();
}

void ExitGroup::clickRestoreCoordinates() {
  // The saved boxes are the place, whether "保存坐标" filled them or the player typed them; an
  // empty box counts as 0, but three empty boxes (nothing saved or typed) are no place to send
  // the leader to.
  const bool allEmpty = std::all_of(saved_.begin(), saved_.end(),
                                    [](const ValueBox* box) { return box->text().trimmed().isEmpty(); });
  if (!shared_->attached() || allEmpty) return;
  if (shared_->leader()) {
    std::array<int32_t, 3> xyz{};
    // The place is handed over in whole numbers, one per axis in the order X, Y, Z.
    for (size_t axis = 0; axis < 3; ++axis) xyz[axis] = BoxNumber(saved_[axis]->text());
    RestoreCoordinates(shared_->memory(), shared_->game(), *shared_->leader(), xyz);
  }
  shared_->sounds().PlayOn();
}

void ExitGroup::clickToggleMapLayer() {
  if (!shared_->attached()) return;
  const std::optional<LayerToggle> toggle = ToggleMapLayer(shared_->memory(), shared_->game());
  // A layer that could not be read was not switched: the caption stays, no sound.
  if (!toggle) return;
  // Built from the fixed caption each time, so the numbers do not pile up: writing 1 gives
  // "地图层次1", and a later 0 gives "地图层次0".
  layer_->setText(kLayerCaption + QString::number(toggle->written));
  // The sound follows the state before the switch: a layer that was on has just gone off.
  if (toggle->wasOn) {
    shared_->sounds().PlayOff();
  } else {
    shared_->sounds().PlayOn();
  }
}

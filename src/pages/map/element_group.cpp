/*
 * Steps through the elements of the outdoor map and resets or clears them together, and clears or
 * spawns monsters. Each next click hands StepCursor a function that both acts on a slot and
 * decides whether the scan stops there, so one click can trigger many slots. Monsters are handled
 * by single clicks or by two locks that repeat the same calls. Clicks and locks alike take their
 * record number from the monster count box.
 */
#include "pages/map/element_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "link/hotkeys.h"
#include "link/prompt_sounds.h"
#include "shell/box_number.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

ElementGroup::ElementGroup(std::shared_ptr<MapShared> shared, QWidget* parent)
    : QGroupBox(QStringLiteral("全体控制"), parent), shared_(std::move(shared)) {
  buildControls();
}

void ElementGroup::buildControls() {
  auto* grid = new QGridLayout(this);

  auto* next = MapButton("地图下一元件", this);
  auto* reset = MapButton("重置所有元件", this);
  auto* clear = MapButton("清空地图元件", this);
  connect(next, &QPushButton::clicked, this, [this] { clickNextElement(); });
  connect(reset, &QPushButton::clicked, this, [this] { clickResetElements(); });
  connect(clear, &QPushButton::clicked, this, [this] { clickClearElements(); });
  grid->addWidget(next, 0, 0);
  grid->addWidget(reset, 0, 1);
  grid->addWidget(clear, 1, 0);

  skipExits_ = MapCheckBox("排除出入口", this);
  trigger_ = MapCheckBox("自动触发", this);
  jump_ = MapCheckBox("跳到元件所在地", this);
  grid->addWidget(skipExits_, 2, 0);
  grid->addWidget(trigger_, 2, 1);
  grid->addWidget(jump_, 3, 0);

  auto* clearMonsters = MapButton("手动清怪", this);
  auto* spawnMonsters = MapButton("手动刷怪", this);
  connect(clearMonsters, &QPushButton::clicked, this, [this] { clickClearMonsters(); });
  connect(spawnMonsters, &QPushButton::clicked, this, [this] { clickSpawnMonsters(); });
  grid->addWidget(clearMonsters, 4, 0);
  grid->addWidget(spawnMonsters, 4, 1);

  auto* keepBox = MapCheckBox("自动锁怪", this);
  auto* clearBox = MapCheckBox("自动清怪", this);
  keepMonsters_ = new LockSwitch(keepBox, shared_->sounds());
  clearMonsters_ = new LockSwitch(clearBox, shared_->sounds());
  LockSwitch::Pair(*keepMonsters_, *clearMonsters_);
  // The tick reads the count box each time it runs, so a number changed while the lock is on
  // counts from the next tick.
  keepMonsters_->setTick(
      [this] { SpawnMonsters(shared_->memory(), shared_->game(), lastMonsterRecord()); });
  clearMonsters_->setTick(
      [this] { ClearMonsters(shared_->memory(), shared_->game(), lastMonsterRecord()); });
  grid->addWidget(keepBox, 5, 0);
  grid->addWidget(clearBox, 5, 1);

  monsterCount_ = new ValueBox(this);
  monsterCount_->setText(QString::number(kDefaultMonsterCount));
  auto* countLabel = new QLabel(QStringLiteral("怪物数"), this);
  countLabel->setBuddy(monsterCount_);
  grid->addWidget(countLabel, 6, 0);
  grid->addWidget(monsterCount_, 6, 1);
  grid->setRowStretch(7, 1);
}

// Converts the box text at the moment of the call; nothing is cached, so clicks and lock ticks use
// the number now in the box.
int32_t ElementGroup::lastMonsterRecord() const {
  return BoxNumber(monsterCount_->text());
}

void ElementGroup::clickNextElement() {
  if (!shared_->attached()) return;
  const ProcessMemory& memory = shared_->memory();
  const GameLink& game = shared_->game();
  // The three choices are read once before the scan, so every slot of one click is treated alike.
  const bool skipExits = skipExits_->isChecked();
  const bool trigger = trigger_->isChecked();
  const bool jump = jump_->isChecked();
  std::optional<ExaminedSlot> examined;
  // Without the jump one click runs through every remaining slot, triggering each as asked.
  const auto visit = [&](const SlotView& slot) {
    const bool bigChest = slot.kind == object_kind::kBigChest;
    if (skipExits) {
      // An exit is passed over before anything else, so it is neither triggered nor jumped to.
      if (IsExit(slot.kind)) return false;
      if (trigger && !bigChest) TriggerObject(memory, game, slot.address);
      if (!jump) return false;
      // A big chest opens with the player's key, pressed without a pause.
      if (trigger && bigChest && shared_->gameInFront()) {
        shared_->pressSpace(kPressDownOnly);
        shared_->pressSpace(kPressUpOnly);
      }
      shared_->jumpTo(slot.address, false);
      return true;
    }
    // With exits included there are no exceptions: exits and big chests are triggered directly
    // like any other element.
    if (trigger) TriggerObject(memory, game, slot.address);
    if (!jump) return false;
    shared_->jumpTo(slot.address, true);
    return true;
  };
  const std::optional<SlotView> element =
      StepCursor(memory, game, MapTable::Outdoor, cursor_, visit, &examined);
  shared_->showExamined(examined);
  // Without the jump no slot is accepted, so the click ends with the off sound even if it
  // triggered slots on the way.
  if (element) {
    shared_->sounds().PlayOn();
  } else {
    shared_->sounds().PlayOff();
  }
}

void ElementGroup::clickResetElements() {
  if (!shared_->attached()) return;
  ResetAllElements(shared_->memory(), shared_->game());
  shared_->sounds().PlayOn();
}

void ElementGroup::clickClearElements() {
  if (!shared_->attached()) return;
  ClearAllElements(shared_->memory(), shared_->game());
  shared_->sounds().PlayOn();
}

void ElementGroup::clickClearMonsters() {
  if (!shared_->attached()) return;
  ClearMonsters(shared_->memory(), shared_->game(), lastMonsterRecord());
  shared_->sounds().PlayOn();
}

void ElementGroup::clickSpawnMonsters() {
  if (!shared_->attached()) return;
  SpawnMonsters(shared_->memory(), shared_->game(), lastMonsterRecord());
  shared_->sounds().PlayOn();
}

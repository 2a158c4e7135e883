/*
 * Builds the controls that show and edit one combatant's battle record, and ties them to the lock
 * beat and to the record writes. A refresh reads the record for the selector's current entry,
 * keeps its address in selected_ and fills the boxes; edits and status clicks then use that
 * address, whatever the selector shows meanwhile. The locks work apart from this: their callbacks
 * read the controls at tick time and pass the values to the hold functions. The beat must exist
 * before the controls are built, since the locks join it.
 */
#include "pages/battle/battle_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/battle/battle_lock_beat.h"
#include "pages/battle/battle_locks.h"
#include "pages/battle/player_bonus_group.h"
#include "pages/battle/quick_operations_group.h"
#include "pages/character/member_names.h"
#include "shell/box_number.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

constexpr int kEnemyEntryCount = kCombatantSlotCount - kFirstEnemySlot;
constexpr int kSmallBoxWidth = 64;

// The statuses stand in two columns: 水毒 to 防降 on the left, 运升 to 避毒 on the right.
constexpr int kFirstRightColumnStatus = 9;

// The enemy check boxes carry no text, so enemyHoldName serves as both their accessible name and
// their tooltip.
struct VitalRow {
  Vital vital;
  const char* label;
  const char* enemyHoldName;
};
constexpr VitalRow kVitalRows[] = {
    {Vital::Jing, "精", "敌人精锁定"},
    {Vital::Qi, "气", "敌人气锁定"},
    {Vital::Shen, "神", "敌人神锁定"},
};

// Grid columns of the group's own controls.
constexpr int kLockColumn = 0;
constexpr int kVitalBoxColumn = 1;
constexpr int kEnemyHoldColumn = 2;
// Each status column has its rounds boxes one column to the right, hence the step from 3 to 5.
constexpr int kLeftStatusColumn = 3;
constexpr int kRightStatusColumn = 5;

}  // namespace

BattleGroup::BattleGroup(const EditorContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("战斗数据＝敌我共有"), parent), context_(context) {
  beat_ = new BattleLockBeat(context_.memory, context_.game, this);
  buildControls();
}

void BattleGroup::buildControls() {
  auto* outer = new QHBoxLayout(this);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);

  selector_ = new QComboBox(this);
  for (int slot = 0; slot < kMemberSlotCount; ++slot) selector_->addItem(MemberName(slot));
  // Enemies continue the selector's numbering straight after the members: with five members, enemy
  // 1 has index 5. That index is what a refresh passes to ReadBattle.
  for (int enemy = 1; enemy <= kEnemyEntryCount; ++enemy) {
    selector_->addItem(QStringLiteral("敌人%1").arg(enemy));
  }
  selector_->setCurrentIndex(0);
  // The choice only plays the sound; the next refresh makes that combatant current.
  connect(selector_, &QComboBox::activated, this, [this] { context_.sounds.PlayOn(); });
  auto* selectorLabel = new QLabel(QStringLiteral("人物"), this);
  selectorLabel->setBuddy(selector_);
  statusRounds_ = new QLineEdit(QStringLiteral("5"), this);
  statusRounds_->setAccessibleName(QStringLiteral("状态回合"));
  statusRounds_->setMaximumWidth(kSmallBoxWidth);
  enemyHold_ = new QLineEdit(QStringLiteral("0"), this);
  enemyHold_->setAccessibleName(QStringLiteral("敌人锁定值"));
  enemyHold_->setMaximumWidth(kSmallBoxWidth);
  grid->addWidget(selectorLabel, 0, kLockColumn);
  grid->addWidget(selector_, 0, kVitalBoxColumn, 1, 2);
  grid->addWidget(statusRounds_, 0, kLeftStatusColumn);
  grid->addWidget(enemyHold_, 0, kLeftStatusColumn + 1);

  // Edits write only once a refresh in battle has chosen a record, and only while it lasts.
  fields_.mayWrite = [this](int) {
    return selected_ && IsInBattle(context_.memory, context_.game.gamePid);
  };
  // Rows count from 0 and items from 1, so row 0 is item 1. The bonus rows are not built here:
  // PlayerBonusGroup receives fields_, and valueBoxes_ is filled only after that group is
  // constructed, because it needs those boxes too.
  for (int row = 0; row < kFirstBonusItem - 1; ++row) {
    fields_.buildUnplaced(row, this)->setMaximumWidth(kSmallBoxWidth);
  }
  const auto box = [this](int item) { return fields_.box(item - 1); };

  const std::function<int()> selectorEntry = [this] { return selector_->currentIndex(); };
  // This reads allMembers_ through the group when a lock ticks, so it can be set up here although
  // that check box is created further down.
  const std::function<std::vector<int>()> memberTargets = [this] {
    return MemberTargets(allMembers_->isChecked(), selector_->currentIndex());
  };
  for (const VitalRow& row : kVitalRows) {
    // A vital with value v takes two grid rows, 1 + 2v and 2 + 2v: v = 2 gives rows 5 and 6, and
    // the all-members box follows in row 7. The same numbers pick its two value boxes.
    const int at = 1 + 2 * static_cast<int>(row.vital);
    auto* memberCheck = new QCheckBox(QString::fromUtf8(row.label), this);
    auto* memberLock = new LockSwitch(memberCheck, context_.sounds);
    // The callback keeps its own copy of memberTargets, because the local is gone by the time the
    // lock ticks.
    beat_->join(*memberLock, [memberTargets, vital = row.vital](BattlePeriod& period) {
      HoldMemberVital(period, vital, memberTargets());
    });
    memberLocks_[static_cast<size_t>(row.vital)] = memberLock;
    auto* enemyCheck = new QCheckBox(this);
    enemyCheck->setAccessibleName(QString::fromUtf8(row.enemyHoldName));
    enemyCheck->setToolTip(QString::fromUtf8(row.enemyHoldName));
    auto* enemyLock = new LockSwitch(enemyCheck, context_.sounds);
    // The hold value is parsed from the box on every tick, so a number typed while the hold is on
    // takes effect at the next one.
    beat_->join(*enemyLock, [this, vital = row.vital](BattlePeriod& period) {
      HoldEnemyVital(period, vital, BoxNumber(enemyHold_->text()));
    });
    enemyHolds_[static_cast<size_t>(row.vital)] = enemyLock;
    const int currentItem = 1 + 2 * static_cast<int>(row.vital);
    grid->addWidget(memberCheck, at, kLockColumn, 2, 1);
    grid->addWidget(box(currentItem), at, kVitalBoxColumn);
    grid->addWidget(box(currentItem + 1), at + 1, kVitalBoxColumn);
    grid->addWidget(enemyCheck, at, kEnemyHoldColumn, 2, 1);
  }
  // No action of its own: the member locks read it on every tick.
  allMembers_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  allMembers_->setChecked(true);
  grid->addWidget(allMembers_, 7, kLockColumn, 1, 3);

  std::array<QCheckBox*, kBattleStatusCount> statusChecks{};
  for (int s = 0; s < kBattleStatusCount; ++s) {
    auto* check = new QCheckBox(QString::fromUtf8(BattleStatuses()[s].label), this);
    // The clicked signal is not sent by setChecked, so a refresh can update the marks without
    // toggling a status in the game. The toggled signal would fire there too.
    connect(check, &QCheckBox::clicked, this, [this, s] { clickStatus(s); });
    statusChecks[s] = check;
    const bool right = s >= kFirstRightColumnStatus;
    // Both columns start in grid row 1: status 8 ends the left one in row 9, and status 9 opens
    // the right one in row 1.
    const int row = 1 + (right ? s - kFirstRightColumnStatus : s);
    const int column = right ? kRightStatusColumn : kLeftStatusColumn;
    grid->addWidget(check, row, column);
    grid->addWidget(box(kFirstRoundsItem + s), row, column + 1);
  }
  // This is the row just below the last status of the right column; it takes the spare height.
  grid->setRowStretch(kBattleStatusCount - kFirstRightColumnStatus + 1, 1);

  bonusGroup_ = new PlayerBonusGroup(context_, *beat_, fields_, selectorEntry, this);
  quickGroup_ = new QuickOperationsGroup(context_, *beat_, selectorEntry, this);
  side->addWidget(bonusGroup_);
  side->addWidget(quickGroup_);
  side->addStretch(1);
  for (int item = 1; item <= kBattleValueBoxCount; ++item) valueBoxes_.set(item, box(item));
  for (int s = 0; s < kBattleStatusCount; ++s) statusBoxes_.set(s + 1, statusChecks[s]);
  valueBoxes_.requireFilled();
  statusBoxes_.requireFilled();
}

// Toggles one status on the record last shown, then brings the check box and the rounds box in
// line with the result. The check box has already flipped itself when the click arrives, so only
// the value returned by ToggleCombatantStatus decides what is shown. A missing record and a toggle
// that returns nothing end the same way.
void BattleGroup::clickStatus(int status) {
  QCheckBox* check = statusBoxes_.at(status + 1);
  const std::optional<bool> nowOn =
      selected_ ? ToggleCombatantStatus(context_.memory, context_.game, *selected_, status,
                                        BoxNumber(statusRounds_->text()))
                : std::nullopt;
  if (!nowOn) {
    // Nothing was done: the click's own change of the check mark is taken back, so the box keeps
    // showing the combatant's status.
    check->setChecked(!check->isChecked());
    return;
  }
  check->setChecked(*nowOn);
  ValueBox* rounds = valueBoxes_.at(kFirstRoundsItem + status);
  if (*nowOn) {
    rounds->showText(statusRounds_->text());
    context_.sounds.PlayOn();
  } else {
    rounds->showText(QStringLiteral("0"));
    context_.sounds.PlayOff();
  }
}

// When there is no reading, the boxes keep their last values and selected_ keeps its address;
// field edits are still held back then, because mayWrite asks anew whether a battle is on.
void BattleGroup::refresh() {
  const ProcessMemory& memory = context_.memory;
  const GameLink& game = context_.game;
  const std::optional<BattleReading> reading = ReadBattle(memory, game, selector_->currentIndex());
  if (!reading) {
    if (hooks_.miniGames) hooks_.miniGames(ReadMiniGames(memory, game));
    return;
  }
  selected_ = reading->record.address();
  fields_.setRecord(*selected_);
  fields_.load(reading->record);
  for (int s = 0; s < kBattleStatusCount; ++s)
    statusBoxes_.at(s + 1)->setChecked(reading->statuses[s]);
  if (hooks_.miniGames) hooks_.miniGames(ReadMiniGames(memory, game));
}

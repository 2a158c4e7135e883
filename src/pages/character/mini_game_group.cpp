/*
 * Builds the grid of battle and mini-game controls and ties each to a rule function that works on
 * the game's memory. Data comes in through showReading() and goes out through the boxes' write
 * actions, the lock ticks and the click methods. The boxes double as storage: the time locks and
 * the encounter switch read their number back from box text. buildControls() must run before a
 * reading or a click arrives, as these use the widgets it makes.
 */
#include "pages/character/mini_game_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "shell/box_number.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

const QString kEncountersStoppedCaption = QStringLiteral("不遇敌模式");
const QString kEncountersRunningCaption = QStringLiteral("遇敌模式");
// The tracking range "追踪范围4" with encounters stopped and running again.
const QString kTrackingRangeStopped = QStringLiteral("0");
const QString kTrackingRangeRunning = QStringLiteral("10");

// The four time locks, each with its box, in the group's order.
struct TimeRow {
  MiniGameTime time;
  MiniGameGroup::Lock lock;
  const char* caption;
};
// Each MiniGameTime needs its row here: the row creates the box that showReading() looks up by
// enum value, and without it timeBox() would return null.
constexpr TimeRow kTimeRows[] = {
    {MiniGameTime::Infiltration, MiniGameGroup::Lock::Infiltration, "潜入时间"},
    {MiniGameTime::Dialogue, MiniGameGroup::Lock::Dialogue, "对话时间"},
    {MiniGameTime::Skiing, MiniGameGroup::Lock::Skiing, "滑雪时间"},
    {MiniGameTime::Appraisal, MiniGameGroup::Lock::Appraisal, "鉴定时间"},
};
// Row 3 itself holds the boat's life; the four times follow in rows 4 to 7 and the appraisal check
// box in row 8.
constexpr int kFirstTimeRow = 3;

}  // namespace

MiniGameGroup::MiniGameGroup(const EditorContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("小游戏时间"), parent), context_(context) {
  buildControls();
}

// Needs the grid already installed, because it fetches it through layout(). Returns the switch so
// that the caller can attach the tick in the same expression.
LockSwitch* MiniGameGroup::addLock(Lock which, const QString& caption, int row, int column) {
  auto* check = new QCheckBox(caption, this);
  auto* lockSwitch = new LockSwitch(check, context_.sounds);
  locks_[static_cast<size_t>(which)] = lockSwitch;
  static_cast<QGridLayout*>(layout())->addWidget(check, row, column);
  return lockSwitch;
}

void MiniGameGroup::buildControls() {
  auto* grid = new QGridLayout(this);
  const ProcessMemory& memory = context_.memory;
  const GameLink& game = context_.game;

  encounterButton_ = new QPushButton(kEncountersStoppedCaption, this);
  connect(encounterButton_, &QPushButton::clicked, this, [this] { clickEncounterSwitch(); });
  grid->addWidget(encounterButton_, 0, 0, 1, 2);
  // Keeps the encounter value from the last stop; never shown, empty at start (so switching
  // encounters back on before ever stopping them writes 0).
  savedEncounter_ = new ValueBox(this);
  savedEncounter_->setAccessibleName(QStringLiteral("保存的遇敌值"));
  savedEncounter_->hide();

  addLock(Lock::SwordGauge, QStringLiteral("魔剑技"), 1, 0)->setTick([this] {
    HoldSwordGauge(context_.memory, context_.game);
  });
  gaugeBox_ = new ValueBox(this);
  gaugeBox_->setAccessibleName(QStringLiteral("魔剑技"));
  gaugeBox_->setWriteAction([&memory, &game](const QString& text) {
    WriteSwordGauge(memory, game, BoxNumber(text));
  });
  grid->addWidget(gaugeBox_, 1, 1);

  addLock(Lock::SwordIcon, QStringLiteral("锁"), 2, 0)->setTick([this] {
    HoldSwordIcon(context_.memory, context_.game);
  });
  swordIconBox_ = new QCheckBox(QStringLiteral("魔剑技图标"), this);
  // Outside battle the click changes nothing, its check mark included.
  connect(swordIconBox_, &QCheckBox::clicked, this, [this](bool checkedNow) {
    // Qt has flipped the mark before it emits clicked, so a refused click flips it back;
    // setChecked() emits no clicked, so this cannot loop.
    if (!clickSwordIcon()) swordIconBox_->setChecked(!checkedNow);
  });
  grid->addWidget(swordIconBox_, 2, 1);

  addLock(Lock::BoatLife, QStringLiteral("船生命"), kFirstTimeRow, 0)->setTick([this] {
    HoldBoatLife(context_.memory, context_.game);
  });
  boatLifeBox_ = new ValueBox(this);
  boatLifeBox_->setAccessibleName(QStringLiteral("船生命"));
  boatLifeBox_->setWriteAction([&memory, &game](const QString& text) {
    WriteBoatLife(memory, game, BoxNumber(text));
  });
  grid->addWidget(boatLifeBox_, kFirstTimeRow, 1);

  int row = kFirstTimeRow + 1;
  for (const TimeRow& timeRow : kTimeRows) {
    const QString caption = QString::fromUtf8(timeRow.caption);
    auto* box = new ValueBox(this);
    box->setAccessibleName(caption);
    box->setWriteAction([&memory, &game, time = timeRow.time](const QString& text) {
      WriteMiniGameTime(memory, game, time, BoxNumber(text));
    });
    timeBoxes_[static_cast<size_t>(timeRow.time)] = box;
    // The lock holds the time at the box's value, which the refresh keeps close to the game's;
    // the appraisal lock writes it unclamped.
    addLock(timeRow.lock, caption, row, 0)->setTick([this, box, time = timeRow.time] {
      // The text goes through BoxNumber(), so an infiltration time shown as 12.7 is held at 12.
      WriteMiniGameTime(context_.memory, context_.game, time, BoxNumber(box->text()),
                        /*clampAppraisal=*/false);
    });
    grid->addWidget(box, row, 1);
    ++row;
  }

  appraisalSwitchBox_ = new QCheckBox(QStringLiteral("是否鉴定"), this);
  connect(appraisalSwitchBox_, &QCheckBox::clicked, this, [this] { clickAppraisalSwitch(); });
  grid->addWidget(appraisalSwitchBox_, row, 0, 1, 2);
  grid->setRowStretch(row + 1, 1);
}

void MiniGameGroup::refresh() {
  showReading(ReadMiniGames(context_.memory, context_.game));
}

// An empty optional leaves its widget as it was, so in battle the boat and time boxes keep the
// last values read outside it, and after battle the gauge keeps its last battle value.
void MiniGameGroup::showReading(const MiniGameReading& reading) {
  // Floats are shown as the game holds them; a box's number is truncated when it is written.
  if (reading.swordGauge) gaugeBox_->showText(QString::number(*reading.swordGauge));
  if (reading.swordIconShown) swordIconBox_->setChecked(*reading.swordIconShown);
  if (reading.boatLife) boatLifeBox_->showValue(*reading.boatLife);
  if (reading.infiltrationTime) {
    timeBox(MiniGameTime::Infiltration)->showText(QString::number(*reading.infiltrationTime));
  }
  if (reading.dialogueTime) timeBox(MiniGameTime::Dialogue)->showValue(*reading.dialogueTime);
  if (reading.skiingTime) timeBox(MiniGameTime::Skiing)->showValue(*reading.skiingTime);
  if (reading.appraisalTime) timeBox(MiniGameTime::Appraisal)->showValue(*reading.appraisalTime);
  if (reading.appraisalOn) appraisalSwitchBox_->setChecked(*reading.appraisalOn);
}

// Whether to stop or resume is decided from the game's value, not from the caption. With 5000 in
// the game, a click saves 5000, writes 32 and applies tracking range 0; the next click finds 32,
// writes 5000 back and applies 10.
void MiniGameGroup::clickEncounterSwitch() {
  const auto result =
      SwitchEncounters(context_.memory, context_.game, BoxNumber(savedEncounter_->text()));
  // No result means no game process: caption, saved value and sound stay untouched.
  if (!result) return;
  const QString tracking = result->stopped ? kTrackingRangeStopped : kTrackingRangeRunning;
  if (result->stopped) savedEncounter_->showValue(result->savedValue);
  // Unset until the owner of the tracking-range box supplies it, and calling an empty
  // std::function would throw.
  if (applyTrackingRange_) applyTrackingRange_(tracking);
  encounterButton_->setText(result->stopped ? kEncountersStoppedCaption
                                            : kEncountersRunningCaption);
  if (result->stopped) {
    context_.sounds.PlayOn();
  } else {
    context_.sounds.PlayOff();
  }
}

// Sets the check mark from the state written to the game, so a hotkey, which does not flip the box
// itself, leaves it correct too.
bool MiniGameGroup::clickSwordIcon() {
  const auto shown = ToggleSwordIcon(context_.memory, context_.game);
  if (!shown) return false;
  swordIconBox_->setChecked(*shown);
  if (*shown) {
    context_.sounds.PlayOn();
  } else {
    context_.sounds.PlayOff();
  }
  return true;
}

void MiniGameGroup::clickAppraisalSwitch() {
  const bool on = ToggleAppraisal(context_.memory, context_.game);
  appraisalSwitchBox_->setChecked(on);
  if (on) {
    context_.sounds.PlayOn();
  } else {
    context_.sounds.PlayOff();
  }
}

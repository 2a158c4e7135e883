#include "pages/character/character_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "link/prompt_sounds.h"
#include "pages/character/member_names.h"
#include "shell/box_number.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

// A labelled box on the group's grid: label column, then box column.
struct LabelledBox {
  CharacterBox box;
  const char* label;
  int row;
  int column;
};

// 武 防 速 运 down the right-hand column beside the vital values, then 水 火 风 雷 土 and 金钱.
constexpr LabelledBox kLabelledBoxes[] = {
    {CharacterBox::Level, "等级", 1, 0}, {CharacterBox::Experience, "经验", 2, 0},
    {CharacterBox::Attack, "武", 4, 2},  {CharacterBox::Defence, "防", 5, 2},
    {CharacterBox::Speed, "速", 6, 2},   {CharacterBox::Luck, "运", 7, 2},
    {CharacterBox::Water, "水", 8, 2},   {CharacterBox::Fire, "火", 9, 2},
    {CharacterBox::Wind, "风", 10, 0},   {CharacterBox::Thunder, "雷", 10, 2},
    {CharacterBox::Earth, "土", 11, 0},  {CharacterBox::Money, "金钱", 11, 2},
};

// Each vital lock's check box heads two rows: the current value above, the maximum below.
struct VitalRow {
  Vital vital;
  const char* label;
  CharacterBox current;
  CharacterBox maximum;
  int row;
};
constexpr VitalRow kVitalRows[] = {
    {Vital::Jing, "精", CharacterBox::JingCurrent, CharacterBox::JingMaximum, 4},
    {Vital::Qi, "气", CharacterBox::QiCurrent, CharacterBox::QiMaximum, 6},
    {Vital::Shen, "神", CharacterBox::ShenCurrent, CharacterBox::ShenMaximum, 8},
};

constexpr int kNextLevelRow = 3;
constexpr int kGridColumns = 4;
constexpr int kGridRows = 12;

}  // namespace

CharacterGroup::CharacterGroup(const EditorContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("人物基本属性"), parent), context_(context) {
  buildControls();
}

void CharacterGroup::buildControls() {
  auto* grid = new QGridLayout(this);

  memberSelector_ = new QComboBox(this);
  for (int slot = 0; slot < kMemberSlotCount; ++slot) memberSelector_->addItem(MemberName(slot));
  memberSelector_->setCurrentIndex(0);
  // The choice only plays the sound; the next refresh switches the group to the member.
  connect(memberSelector_, &QComboBox::activated, this, [this] { context_.sounds.PlayOn(); });
  grid->addWidget(new QLabel(QStringLiteral("人物"), this), 0, 0);
  grid->addWidget(memberSelector_, 0, 1, 1, 3);

  for (int i = 0; i < kCharacterBoxCount; ++i) {
    auto* valueBox = new ValueBox(this);
    const auto which = static_cast<CharacterBox>(i);
    valueBox->setWriteAction([this, which](const QString& text) {
      if (targets_) {
        WriteCharacterBox(context_.memory, context_.game, *targets_, which, BoxNumber(text));
      }
    });
    boxes_[i] = valueBox;
  }
  for (const LabelledBox& place : kLabelledBoxes) {
    auto* label = new QLabel(QString::fromUtf8(place.label), this);
    // The label names its box for screen readers and for tests that look a box up by its label.
    label->setBuddy(box(place.box));
    grid->addWidget(label, place.row, place.column);
    grid->addWidget(box(place.box), place.row, place.column + 1);
  }
  // The experience needed to leave the current level sits under "经验".
  grid->addWidget(box(CharacterBox::NextLevel), kNextLevelRow, 1);

  auto* levelBox = new QCheckBox(QStringLiteral("升一百级"), this);
  levelLock_ = new LockSwitch(levelBox, context_.sounds);
  levelLock_->setTick([this] {
    const std::vector<int> memberSlots = lockTargets();
    HoldBelowLevel100(context_.memory, context_.game, memberSlots);
  });
  grid->addWidget(levelBox, 1, 2, 1, 2);
  // No action of its own: the locks read it on every tick.
  wholeParty_ = new QCheckBox(QStringLiteral("是否全员锁定"), this);
  grid->addWidget(wholeParty_, 2, 2, 1, 2);

  for (const VitalRow& row : kVitalRows) {
    auto* check = new QCheckBox(QString::fromUtf8(row.label), this);
    auto* lock = new LockSwitch(check, context_.sounds);
    lock->setTick([this, vital = row.vital] {
      const std::vector<int> memberSlots = lockTargets();
      HoldVitalAtMaximum(context_.memory, context_.game, vital, memberSlots);
    });
    vitalLocks_[static_cast<size_t>(row.vital)] = lock;
    grid->addWidget(check, row.row, 0, 2, 1);
    grid->addWidget(box(row.current), row.row, 1);
    grid->addWidget(box(row.maximum), row.row + 1, 1);
  }
  // Spare room goes to an empty last column and row, so the boxes keep their natural size.
  grid->setColumnStretch(kGridColumns, 1);
  grid->setRowStretch(kGridRows, 1);
}

std::vector<int> CharacterGroup::lockTargets() const {
  return LockTargetSlots(wholeParty_->isChecked(), memberSelector_->currentIndex());
}

void CharacterGroup::refresh() {
  const ProcessMemory& memory = context_.memory;
  const GameLink& game = context_.game;
  const int entry = memberSelector_->currentIndex();
  const CharacterReading reading = ReadCharacter(memory, game, IsMemberSlot(entry) ? entry : 0);
  targets_ = reading.targets;
  for (int i = 0; i < kCharacterBoxCount; ++i) boxes_[i]->showValue(reading.values[i]);

  if (hooks_.leaderPosition) {
    if (const auto position = ReadLeaderPosition(memory, game)) hooks_.leaderPosition(*position);
  }
  if (hooks_.magicSword) hooks_.magicSword(ReadMagicSwordValues(memory, game));
  if (hooks_.spiritBeads) hooks_.spiritBeads(ReadSpiritBeads(memory, game));
  if (hooks_.renewHotkeys) hooks_.renewHotkeys();
}

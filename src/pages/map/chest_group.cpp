/*
 * Steps through the chests of the current map and lets the player edit, take or reset them. A
 * click on a next button moves the shared cursor, shows the slot found and then, as the check
 * boxes ask, triggers it and jumps to it. The editors write straight to the chest the cursor
 * stands on, so a step must have found one first. The group also registers itself with the shared
 * map state as the display for examined slots and exit destinations, which other groups report
 * there.
 */
#include "pages/map/chest_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "shell/box_number.h"
#include "shell/catalog_list_model.h"
#include "shell/catalog_selector.h"
#include "shell/value_box.h"

namespace {

const QString kMoneyChestText = QStringLiteral("物品金钱");
const QString kBigChestText = QStringLiteral("大宝箱");
const QString kSmallChestText = QStringLiteral("小宝箱");
const QString kNoMoreChestsText = QStringLiteral("物品已完");

// The order matters: a name's index is the element number that is read from and written to the
// chest, so 水 is 0 and 土 is 4.
constexpr const char* kElementNames[kChestElementCount] = {"水", "火", "风", "雷", "土"};

// The big chest is opened by the player's key: two presses of the space key, each held 5 ms.
constexpr int32_t kOpenChestPressMs = 5;
constexpr int kOpenChestPresses = 2;

}  // namespace

// The controls are built before the display is registered, because the display functions write
// into boxes that buildControls creates.
ChestGroup::ChestGroup(std::shared_ptr<MapShared> shared, CatalogListModel* items, QWidget* parent)
    : QGroupBox(QStringLiteral("地图物品读取●修改●得到"), parent),
      shared_(std::move(shared)),
      items_(items) {
  buildControls();
  // The shared state outlives this group; its display must not call into a group that is gone.
  QPointer<ChestGroup> self(this);
  shared_->setSlotDisplay({[self](const ExaminedSlot& slot) {
                             if (self) self->showExamined(slot);
                           },
                           [self](int32_t destination) {
                             if (self) self->showDestination(destination);
                           }});
}

void ChestGroup::showExamined(const ExaminedSlot& slot) {
  address_->setText(QString::fromStdString(IntToHex(static_cast<int32_t>(slot.address))));
  kind_->setText(QString::number(slot.kind));
}

void ChestGroup::showDestination(int32_t destination) {
  destination_->setText(QString::number(destination));
}

// Lays the controls out in two columns from top to bottom, with row as the next free grid row. The
// click handlers look up the cursor when they run, so they work on the latest chest and not on one
// known at build time.
void ChestGroup::buildControls() {
  auto* grid = new QGridLayout(this);
  int row = 0;

  auto* nextOutdoor = MapButton("室外下一物品", this);
  auto* nextIndoor = MapButton("室内下一物品", this);
  connect(nextOutdoor, &QPushButton::clicked, this, [this] { clickNextChest(MapTable::Outdoor); });
  connect(nextIndoor, &QPushButton::clicked, this, [this] { clickNextChest(MapTable::Indoor); });
  grid->addWidget(nextOutdoor, row, 0);
  grid->addWidget(nextIndoor, row, 1);
  ++row;

  auto* resetCurrent = MapButton("重置当前物品", this);
  auto* resetAll = MapButton("重置所有物品", this);
  auto* takeAll = MapButton("得到所有物品", this);
  connect(resetCurrent, &QPushButton::clicked, this, [this] { clickResetCurrent(); });
  connect(resetAll, &QPushButton::clicked, this, [this] { clickResetAll(); });
  connect(takeAll, &QPushButton::clicked, this, [this] { clickTakeAll(); });
  grid->addWidget(resetCurrent, row, 0);
  grid->addWidget(resetAll, row, 1);
  ++row;
  grid->addWidget(takeAll, row, 0);
  ++row;

  autoTake_ = MapCheckBox("自动得到", this);
  jump_ = MapCheckBox("跳到物品所在地", this);
  grid->addWidget(autoTake_, row, 0);
  grid->addWidget(jump_, row, 1);
  ++row;

  // The kind of the chest shown, or the end of the list.
  kindLabel_ = new QLabel(this);
  kindLabel_->setAccessibleName(QStringLiteral("物品类型"));
  grid->addWidget(kindLabel_, row, 0, 1, 2);
  ++row;

  for (int k = 0; k < kChestItemCount; ++k) {
    auto* picker = new CatalogSelector(this);
    picker->showCatalog(items_);
    // Starts without a selection, so that no item seems to be chosen before a chest has been read.
    picker->setCurrentIndex(-1);
    // The activated signal comes from the player's choice only. The setCurrentIndex calls in
    // showChest and showNoChest do not raise it, so showing a chest writes nothing back. The row
    // parameter hides the grid row of the same name.
    connect(picker, &QComboBox::activated, this, [this, k](int row) {
      if (!shared_->attached()) return;
      // Without a chest or with a row outside the catalog nothing is written, yet the on sound
      // still follows as long as a game is attached.
      if (hasChest() && row >= 0 && row < items_->rowCount()) {
        WriteChestItem(shared_->memory(), shared_->game(), cursor_.current, k, items_->idAt(row));
      }
      shared_->sounds().PlayOn();
    });
    itemPickers_[static_cast<size_t>(k)] = picker;
    auto* label = new QLabel(QStringLiteral("物品%1").arg(k + 1), this);
    label->setBuddy(picker);
    grid->addWidget(label, row, 0);
    grid->addWidget(picker, row, 1);
    ++row;
  }

  money_ = new ValueBox(this);
  money_->setWriteAction([this](const QString& text) {
    // Unlike the pickers, this action plays no sound of its own, and without a chest it ends
    // silently.
    if (!shared_->attached() || !hasChest()) return;
    WriteChestMoney(shared_->memory(), shared_->game(), cursor_.current, BoxNumber(text));
  });
  auto* moneyLabel = new QLabel(QStringLiteral("金钱"), this);
  moneyLabel->setBuddy(money_);
  grid->addWidget(moneyLabel, row, 0);
  grid->addWidget(money_, row, 1);
  ++row;

  element_ = new QComboBox(this);
  for (const char* name : kElementNames) element_->addItem(QString::fromUtf8(name));
  element_->setCurrentIndex(-1);
  connect(element_, &QComboBox::activated, this, [this](int entry) {
    if (!shared_->attached()) return;
    // The entry index is written as the element number, which is why the box is filled in the
    // order of kElementNames.
    if (hasChest()) WriteChestElement(shared_->memory(), shared_->game(), cursor_.current, entry);
    shared_->sounds().PlayOn();
  });
  auto* elementLabel = new QLabel(QStringLiteral("大宝箱属性"), this);
  elementLabel->setBuddy(element_);
  grid->addWidget(elementLabel, row, 0);
  grid->addWidget(element_, row, 1);
  ++row;

  // What the last step looked at; shown only, typing in them does nothing.
  address_ = new QLineEdit(this);
  kind_ = new QLineEdit(this);
  destination_ = new QLineEdit(this);
  destination_->setAccessibleName(QStringLiteral("出口目的地"));
  for (QLineEdit* box : {address_, kind_, destination_}) box->setReadOnly(true);
  auto* addressLabel = new QLabel(QStringLiteral("内存地址"), this);
  addressLabel->setBuddy(address_);
  auto* kindLabel = new QLabel(QStringLiteral("元件代码"), this);
  kindLabel->setBuddy(kind_);
  grid->addWidget(addressLabel, row, 0);
  grid->addWidget(address_, row, 1);
  ++row;
  grid->addWidget(kindLabel, row, 0);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(kind_);
  kindRow->addWidget(destination_);
  grid->addLayout(kindRow, row, 1);
  ++row;
  // The empty row behind the last control takes the spare height and keeps the controls together
  // at the top.
  grid->setRowStretch(row, 1);

  // Nothing to edit until a step has found a chest.
  for (QWidget* editor : {static_cast<QWidget*>(money_), static_cast<QWidget*>(element_)}) {
    editor->setEnabled(false);
  }
  for (QComboBox* picker : itemPickers_) picker->setEnabled(false);
}

// Clears the editors as well as disabling them, so that no values of an earlier chest stay on
// screen beside the end-of-list text.
void ChestGroup::showNoChest() {
  kindLabel_->setText(kNoMoreChestsText);
  for (QComboBox* picker : itemPickers_) {
    picker->setCurrentIndex(-1);
    picker->setEnabled(false);
  }
  money_->showText(QString());
  money_->setEnabled(false);
  element_->setCurrentIndex(-1);
  element_->setEnabled(false);
}

// Both tables go through the one cursor_, so the outdoor and indoor buttons change the same
// current chest. The chest is shown first, then triggered, then jumped to; without a find the
// editors are emptied and the off sound ends the click.
void ChestGroup::clickNextChest(MapTable table) {
  if (!shared_->attached()) return;
  std::optional<ExaminedSlot> examined;
  const std::optional<SlotView> chest = StepCursor(
      shared_->memory(), shared_->game(), table, cursor_,
      [](const SlotView& slot) { return IsChest(slot.kind); }, &examined);
  // Reported before the result is tested, so a scan that finds no chest also passes on what it
  // looked at.
  shared_->showExamined(examined);
  if (!chest) {
    showNoChest();
    shared_->sounds().PlayOff();
    return;
  }
  // Read before the chest is triggered, so the editors are filled with its contents as the step
  // found them.
  showChest(*chest);

  const bool bigChest = chest->kind == object_kind::kBigChest;
  const bool outdoor = table == MapTable::Outdoor;
  // Outdoors the big chest is not opened by its flag; the key presses below open it.
  if (autoTake_->isChecked() && !(outdoor && bigChest)) {
    TriggerObject(shared_->memory(), shared_->game(), chest->address);
  }
  if (jump_->isChecked()) {
    if (outdoor && bigChest && autoTake_->isChecked() && shared_->gameInFront()) {
      // The presses wait; the group may be gone when they are done.
      QPointer<ChestGroup> self(this);
      // This local copy keeps the shared state alive should the group be destroyed during the
      // presses. From here to the check of self no member may be used; chest is a local value and
      // stays valid.
      std::shared_ptr<MapShared> shared = shared_;
      for (int press = 0; press < kOpenChestPresses; ++press) shared->pressSpace(kOpenChestPressMs);
      shared->jumpTo(chest->address, true);
      if (self) shared->sounds().PlayOn();
      return;
    }
    // The plain jump also serves an outdoor big chest when the game is not in front or automatic
    // taking is off; no key is pressed then.
    shared_->jumpTo(chest->address, true);
  }
  shared_->sounds().PlayOn();
}

// Enables the editors that the chest's kind uses and fills those: one item and the money for a
// money chest, all items and the element for a big chest, one item for a small chest. Editors that
// are disabled here are not cleared and keep what they last showed.
void ChestGroup::showChest(const SlotView& chest) {
  const ChestReading reading = ReadChest(shared_->memory(), shared_->game(), chest.address);
  QComboBox* first = itemPicker(0);
  switch (chest.kind) {
    case object_kind::kMoneyChest:
      kindLabel_->setText(kMoneyChestText);
      first->setEnabled(true);
      money_->setEnabled(true);
      for (int k = 1; k < kChestItemCount; ++k) itemPicker(k)->setEnabled(false);
      element_->setEnabled(false);
      selectItem(first, reading.items[0]);
      money_->showValue(reading.money);
      break;
    case object_kind::kBigChest:
      kindLabel_->setText(kBigChestText);
      for (QComboBox* picker : itemPickers_) picker->setEnabled(true);
      element_->setEnabled(true);
      money_->setEnabled(false);
      // The valid numbers are 0 to 4. A reading of 7, for example, selects nothing instead of
      // naming a wrong element.
      element_->setCurrentIndex(reading.element < kChestElementCount ? reading.element : -1);
      for (int k = 0; k < kChestItemCount; ++k) selectItem(itemPicker(k), reading.items[k]);
      break;
    default:  // the small chest
      kindLabel_->setText(kSmallChestText);
      first->setEnabled(true);
      for (int k = 1; k < kChestItemCount; ++k) itemPicker(k)->setEnabled(false);
      money_->setEnabled(false);
      element_->setEnabled(false);
      selectItem(first, reading.items[0]);
      break;
  }
}

void ChestGroup::selectItem(QComboBox* picker, int32_t id) {
  // Id 0 finds the no-item row at the end; an id in no row leaves the picker as it was.
  const int row = items_->findId(id);
  if (row >= 0) picker->setCurrentIndex(row);
}

// Resets the chest the cursor stands on. The editors are not read again, and the on sound is
// played even when there is no current chest.
void ChestGroup::clickResetCurrent() {
  if (!shared_->attached()) return;
  if (hasChest()) ResetObject(shared_->memory(), shared_->game(), cursor_.current);
  shared_->sounds().PlayOn();
}

// Works on the map's chests without the cursor, so no step has to come first; neither the cursor
// nor the editors are changed here.
void ChestGroup::clickResetAll() {
  if (!shared_->attached()) return;
  ResetAllChests(shared_->memory(), shared_->game());
  shared_->sounds().PlayOn();
}

void ChestGroup::clickTakeAll() {
  if (!shared_->attached()) return;
  TakeAllChests(shared_->memory(), shared_->game());
  shared_->sounds().PlayOn();
}

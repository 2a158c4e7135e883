/*
 * Edits one member's skills and equipment directly in the game's memory. Choosing a member or
 * pressing a view button runs loadSkillView, which reads the view, keeps its addresses in
 * addresses_ and fills the eight rows. Row edits then write through those addresses, while
 * equipment edits use the member selected at that moment. Rows and equipment slots count from 1 in
 * the controls and from 0 in the rule functions, so handlers subtract one. Filling controls from
 * code must not trigger writes, which is why the selectors listen to activated and the boxes to
 * clicked.
 */
#include "pages/skills/skill_sets_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "pages/character/character_rules.h"
#include "pages/character/member_names.h"
#include "pages/skills/recipe_rules.h"
#include "shell/box_number.h"
#include "shell/catalog_models.h"
#include "shell/catalog_selector.h"
#include "shell/selector_name.h"
#include "shell/value_box.h"

namespace {

// Entry 0 is level 1; the zero-based entry is what is read from and handed to the rule functions.
constexpr const char* kLevelNames[] = {"第1级", "第2级", "第3级", "第4级"};
constexpr int kViewButtonsPerLine = 4;
// Grid rows: member and view label, two lines of view buttons, the column heads, eight rows.
constexpr int kFirstSkillGridRow = 4;
// Kept to the right of the skill rows, so the equipment can use grid rows 0 to 6 independently.
constexpr int kEquipmentColumn = 5;

QString RowCaption(const char* prefix, int row) {
  return QString::fromUtf8(prefix) + QString::number(row) + QStringLiteral("技能");
}

}  // namespace

SkillSetsGroup::SkillSetsGroup(const EditorContext& context, const CatalogModels& catalogs,
                               QWidget* parent)
    : QGroupBox(QStringLiteral("人物技能装备修改"), parent),
      context_(context),
      catalogs_(catalogs) {
  // Only builds the controls. Nothing is read from the game yet, so the rows stay disabled until a
  // view is loaded.
  buildControls(catalogs);
}

void SkillSetsGroup::buildControls(const CatalogModels& catalogs) {
  auto* grid = new QGridLayout(this);

  memberSelector_ = new QComboBox(this);
  // Filled before the signal is connected: adding the first item changes the current index, and
  // the handler would then reach rows that are not built yet.
  for (int slot = 0; slot < kMemberSlotCount; ++slot) memberSelector_->addItem(MemberName(slot));
  memberSelector_->setCurrentIndex(0);
  NameSelector(memberSelector_, QStringLiteral("人物"));
  auto* memberLabel = new QLabel(QStringLiteral("人物"), this);
  memberLabel->setBuddy(memberSelector_);
  grid->addWidget(memberLabel, 0, 0);
  grid->addWidget(memberSelector_, 0, 1, 1, 2);
  // Another member: the view shown so far, now the new member's, and the new member's equipment.
  connect(memberSelector_, &QComboBox::currentIndexChanged, this, [this] {
    // Reloading also moves addresses_ to the new member, so later row edits go there. Before any
    // view button is pressed, view_ is the special skill view, and that one is loaded.
    loadSkillView(view_);
    readEquipment();
  });

  viewLabel_ = new QLabel(this);
  viewLabel_->setAccessibleName(QStringLiteral("技能类别"));
  grid->addWidget(viewLabel_, 0, 3);

  for (int view = 0; view < kSkillViewCount; ++view) {
    auto* button = new QPushButton(QString::fromUtf8(SkillViewButton(view)), this);
    connect(button, &QPushButton::clicked, this, [this, view] { loadSkillView(view); });
    viewButtons_[static_cast<size_t>(view)] = button;
    // Four buttons to a line: view 5 lands in grid row 1 + 5 / 4 = 2, column 1.
    grid->addWidget(button, 1 + view / kViewButtonsPerLine, view % kViewButtonsPerLine);
  }
  grid->addWidget(new QLabel(QStringLiteral("次数＆概率"), this), 3, 3);

  for (int row = 1; row <= kSkillRowCount; ++row) {
    buildRow(row);
    grid->addWidget(flagBoxes_[row], kFirstSkillGridRow + row - 1, 0);
    grid->addWidget(skillSelectors_[row], kFirstSkillGridRow + row - 1, 1);
    grid->addWidget(levelSelectors_[row], kFirstSkillGridRow + row - 1, 2);
    grid->addWidget(numberBoxes_[row], kFirstSkillGridRow + row - 1, 3);
    // No skill is shown until a view supplies one.
    skillSelectors_[row]->setCurrentIndex(-1);
  }

  auto* equipmentLabel = new QLabel(QStringLiteral("人物装备"), this);
  grid->addWidget(equipmentLabel, 0, kEquipmentColumn);
  for (int slot = 1; slot <= kEquipmentSlotCount; ++slot) {
    auto* selector = new CatalogSelector(this);
    selector->showCatalog(catalogs.itemsWithNoItem());
    selector->setCurrentIndex(-1);
    NameSelector(selector, QStringLiteral("人物装备") + QString::number(slot));
    // activated reports only a choice by the user, so readEquipment can set the index without
    // writing back to the game.
    connect(selector, &QComboBox::activated, this,
            [this, slot](int entry) { onEquipmentChosen(slot, entry); });
    equipmentSelectors_.set(slot, selector);
    grid->addWidget(selector, slot, kEquipmentColumn);
  }
  if (kEquipmentSlotCount > 0) equipmentLabel->setBuddy(equipmentSelectors_[1]);

  // Must come after the loops above, which fill indices 1 up to each array's size.
  flagBoxes_.requireFilled();
  skillSelectors_.requireFilled();
  levelSelectors_.requireFilled();
  numberBoxes_.requireFilled();
  equipmentSelectors_.requireFilled();
  // An empty column and row beyond the controls take up the spare space, so the controls stay
  // together at the top left.
  grid->setColumnStretch(kEquipmentColumn + 1, 1);
  grid->setRowStretch(kFirstSkillGridRow + kSkillRowCount, 1);
}

// Creates the four controls of one row, all disabled, because there is no address to write to
// before the first load. Each handler captures the row number, counted from 1.
void SkillSetsGroup::buildRow(int row) {
  auto* flag = new QCheckBox(RowCaption("第", row), this);
  flag->setEnabled(false);
  // clicked is not emitted by setChecked, so showing a flag does not invert it in the game.
  connect(flag, &QCheckBox::clicked, this, [this, row] { onFlagClicked(row); });
  flagBoxes_.set(row, flag);

  auto* skill = new CatalogSelector(this);
  skill->showCatalog(catalogs_.skills());
  skill->setEnabled(false);
  NameSelector(skill, QStringLiteral("技能") + QString::number(row));
  connect(skill, &QComboBox::activated, this,
          [this, row](int entry) { onSkillChosen(row, entry); });
  skillSelectors_.set(row, skill);

  auto* level = new QComboBox(this);
  for (const char* name : kLevelNames) level->addItem(QString::fromUtf8(name));
  level->setEnabled(false);
  NameSelector(level, QStringLiteral("等级") + QString::number(row));
  connect(level, &QComboBox::activated, this,
          [this, row](int entry) { onLevelChosen(row, entry); });
  levelSelectors_.set(row, level);

  auto* number = new ValueBox(this);
  number->setEnabled(false);
  number->setAccessibleName(QStringLiteral("次数＆概率") + QString::number(row));
  number->setWriteAction([this, row](const QString& text) { onNumberEdited(row, text); });
  numberBoxes_.set(row, number);
}

// An entry that is no member slot, such as -1 for no selection, falls back to slot 0.
int SkillSetsGroup::memberSlot() const {
  const int entry = memberSelector_->currentIndex();
  return IsMemberSlot(entry) ? entry : 0;
}

bool SkillSetsGroup::awaitsSkillView() const {
  // The enabled state itself serves as the marker, so any change to how setRowsEnabled treats row
  // 1 also changes this answer.
  return !skillSelectors_[1]->isEnabled();
}

// The row limit applies to flags and skill selectors alone. With a limit of 5, rows 6 to 8 lose
// those two, while levels and numbers follow their own switches in all eight rows.
void SkillSetsGroup::setRowsEnabled(bool flags, bool skills, bool levels, bool numbers,
                                    int enabledSkillRows) {
  for (int row = 1; row <= kSkillRowCount; ++row) {
    const bool inView = row <= enabledSkillRows;
    flagBoxes_[row]->setEnabled(flags && inView);
    skillSelectors_[row]->setEnabled(skills && inView);
    levelSelectors_[row]->setEnabled(levels);
    numberBoxes_[row]->setEnabled(numbers);
  }
}

// An invalid view returns before anything changes, so view_, addresses_ and the rows keep
// describing the same view.
void SkillSetsGroup::loadSkillView(int view) {
  if (!IsSkillView(view)) return;
  view_ = view;
  const SkillViewReading reading =
      ReadSkillView(context_.memory, context_.game, view, memberSlot());
  // Stored before the rows are shown, and together with view_: onNumberEdited needs both to pick
  // the limits and the place to write.
  addresses_ = reading.addresses;
  if (view == kSynthesisView) {
    showSynthesisRows(reading);
  } else {
    showSkillRows(reading);
  }
  context_.sounds.PlayOn();
}

// Fills the rows for a view that holds skills. The layout decides whether counts and levels exist
// and how many rows are in use.
void SkillSetsGroup::showSkillRows(const SkillViewReading& reading) {
  const SkillViewLayout& layout = SkillViewLayoutOf(reading.view);
  // Views without counts and levels enable only their own slots and leave the number and level
  // controls disabled.
  if (layout.hasCountsAndLevels) {
    setRowsEnabled(true, true, true, true, kSkillRowCount);
  } else {
    setRowsEnabled(true, true, false, false, layout.slotCount);
  }
  viewLabel_->setText(QString::fromUtf8(layout.label));

  const CatalogListModel& skills = *catalogs_.skills();
  for (int i = 0; i < reading.slotCount; ++i) {
    // An id found in none of the rows searched leaves the selector as it was.
    const int entry = skills.findId(reading.ids[i], 0, layout.lastRowSearched);
    if (entry >= 0) skillSelectors_[i + 1]->setCurrentIndex(entry);
  }
  for (int i = 0; i < reading.slotCount; ++i) flagBoxes_[i + 1]->setChecked(reading.flags[i]);
  // Otherwise the level and number controls keep what an earlier view put there, but are disabled.
  if (layout.hasCountsAndLevels) {
    for (int i = 0; i < kSkillRowCount; ++i) {
      numberBoxes_[i + 1]->showValue(reading.counts[i]);
      levelSelectors_[i + 1]->setCurrentIndex(reading.levels[i]);
    }
  }
  // Runs over all eight rows, used or not, because the synthesis view replaces these captions with
  // product names.
  for (int row = 1; row <= kSkillRowCount; ++row) {
    flagBoxes_[row]->setText(RowCaption(layout.captionPrefix, row));
  }
}

// Shows products instead of skills, with a chance in percent in each number box. Skill and level
// selectors are disabled but keep their contents, and awaitsSkillView becomes true again.
void SkillSetsGroup::showSynthesisRows(const SkillViewReading& reading) {
  setRowsEnabled(true, false, false, true, kSkillRowCount);
  viewLabel_->setText(QStringLiteral("合"));
  for (int p = 0; p < kSkillRowCount; ++p) {
    flagBoxes_[p + 1]->setChecked(reading.flags[p]);
    numberBoxes_[p + 1]->showValue(reading.chancePercents[p]);
    flagBoxes_[p + 1]->setText(SynthesisProductName(p));
  }
}

// Reads through the member selected now and does not touch addresses_. An id missing from the item
// list leaves its selector as it was.
void SkillSetsGroup::readEquipment() {
  const auto ids = ReadEquipmentIds(context_.memory, context_.game, memberSlot());
  const CatalogListModel& items = *catalogs_.itemsWithNoItem();
  for (int s = 0; s < kEquipmentSlotCount; ++s) {
    const int entry = items.findId(ids[s]);
    if (entry >= 0) equipmentSelectors_[s + 1]->setCurrentIndex(entry);
  }
}

void SkillSetsGroup::onFlagClicked(int row) {
  // The game's byte decides, not the box: whatever the box showed, the byte is inverted. The
  // test on the skill looks at the row's selector even in the synthesis view, where it is
  // disabled and shows whatever skill view was loaded before.
  const bool ticked = ToggleSkillFlag(context_.memory, context_.game.gamePid, addresses_, row - 1,
                                      skillSelectors_[row]->currentIndex());
  // Qt has already switched the box when clicked arrives, so the state returned by the toggle is
  // set explicitly.
  flagBoxes_[row]->setChecked(ticked);
  context_.sounds.PlayOn();
}

void SkillSetsGroup::onSkillChosen(int row, int entry) {
  const CatalogListModel& skills = *catalogs_.skills();
  // Guards idAt against an entry outside the list, such as -1.
  if (entry < 0 || entry >= skills.rowCount()) return;
  // A true result means the row's flag no longer applies, so the box is cleared to match;
  // setChecked alone writes nothing.
  if (ChooseSkill(context_.memory, context_.game.gamePid, addresses_, row - 1,
                  skills.idAt(entry))) {
    flagBoxes_[row]->setChecked(false);
  }
  context_.sounds.PlayOn();
}

void SkillSetsGroup::onLevelChosen(int row, int entry) {
  // A negative entry means no level is chosen, so nothing is written.
  if (entry < 0) return;
  ChooseSkillLevel(context_.memory, context_.game.gamePid, addresses_, row - 1, entry);
  context_.sounds.PlayOn();
}

void SkillSetsGroup::onNumberEdited(int row, const QString& text) {
  // The limits depend on the view, since the same box holds a count in one view and a chance in
  // another.
  const RowNumber number = ClampRowNumber(view_, BoxNumber(text));
  // The text is replaced only when the number was out of range; otherwise the user's typing is
  // left alone. The clamped value is what gets written.
  if (number.clamped) numberBoxes_[row]->showText(QString::number(number.value));
  WriteRowNumber(context_.memory, context_.game.gamePid, view_, addresses_, row - 1, number.value);
}

void SkillSetsGroup::onEquipmentChosen(int slot, int entry) {
  const CatalogListModel& items = *catalogs_.itemsWithNoItem();
  if (entry < 0 || entry >= items.rowCount()) return;
  // Takes the member from the selector at this moment, unlike the row edits, which use the
  // addresses of the last load. Slot 1 is passed as index 0, and both the item id and its list row
  // are handed on.
  WriteEquipment(context_.memory, context_.game, memberSlot(), slot - 1, items.idAt(entry), entry);
  context_.sounds.PlayOn();
}

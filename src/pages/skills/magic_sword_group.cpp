/*
 * Builds the magic-sword controls and ties them to the running game. Choices in the selectors and
 * value boxes are written straight to game memory, while the check boxes go through functions that
 * read the flags first and return the state to show. reload() carries data the other way and also
 * runs before each form click. The handlers hang on Qt's activated and clicked signals, which
 * setCurrentIndex and setChecked do not emit, so filling those controls from code writes nothing
 * back.
 */
#include "pages/skills/magic_sword_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/character/character_rules.h"
#include "shell/box_number.h"
#include "shell/catalog_models.h"
#include "shell/catalog_selector.h"
#include "shell/selector_name.h"
#include "shell/value_box.h"

namespace {

// The order is fixed: an index here is the element byte written to the game and also the element's
// place among the form bytes.
constexpr const char* kElementNames[kSwordElementCount] = {"水", "火", "雷", "风", "土"};

}  // namespace

// The catalogs are kept by reference and used again on later picks and reloads, so they must
// outlive the group. The context is copied.
MagicSwordGroup::MagicSwordGroup(const EditorContext& context, const CatalogModels& catalogs,
                                 QWidget* parent)
    : QGroupBox(QStringLiteral("魔剑技修改"), parent), context_(context), catalogs_(catalogs) {
  buildControls(catalogs);
}

void MagicSwordGroup::buildControls(const CatalogModels& catalogs) {
  auto* grid = new QGridLayout(this);

  reloadButton_ = new QPushButton(QStringLiteral("重读魔剑技"), this);
  connect(reloadButton_, &QPushButton::clicked, this, [this] { reload(); });
  grid->addWidget(reloadButton_, 0, 0, 1, 2);

  auto* skillSelector = new CatalogSelector(this);
  skillSelector->showCatalog(catalogs.magicSwordSkills());
  skillSelector_ = skillSelector;
  // Stays without a choice until reload() finds the sword's skill or the user picks one.
  skillSelector_->setCurrentIndex(-1);
  NameSelector(skillSelector_, QStringLiteral("魔剑技"));
  connect(skillSelector_, &QComboBox::activated, this, [this](int entry) {
    const CatalogListModel& skills = *catalogs_.magicSwordSkills();
    if (entry < 0 || entry >= skills.rowCount()) return;
    // The game gets the skill's id, not the row number of the selector.
    context_.memory.WriteInt32(context_.game.gamePid, MagicSwordAddressesOf(context_.game).skill,
                               skills.idAt(entry));
    context_.sounds.PlayOn();
  });
  grid->addWidget(skillSelector_, 0, 2, 1, 3);

  elementSelector_ = new QComboBox(this);
  for (const char* name : kElementNames) elementSelector_->addItem(QString::fromUtf8(name));
  // Adding the first item to an empty combo box selects it, so the choice is cleared again. An
  // index of -1 also tells reload() that the element has yet to be taken from the game.
  elementSelector_->setCurrentIndex(-1);
  connect(elementSelector_, &QComboBox::activated, this, [this](int entry) {
    if (entry < 0) return;
    // The entry number is itself the stored value: picking 雷, entry 2, writes the byte 2.
    context_.memory.WriteByte(context_.game.gamePid, MagicSwordAddressesOf(context_.game).element,
                              entry);
    context_.sounds.PlayOn();
  });
  auto* elementLabel = new QLabel(QStringLiteral("魔剑属性"), this);
  elementLabel->setBuddy(elementSelector_);
  NameSelector(elementSelector_, elementLabel->text());
  grid->addWidget(elementLabel, 1, 0);
  grid->addWidget(elementSelector_, 1, 1);

  // The two boxes write what the user types; the character refresh fills them.
  const struct {
    const char* label;
    ValueBox** box;
    // A pointer to member lets one loop serve both boxes: it names which address to use without
    // fixing the address now.
    uint32_t MagicSwordAddresses::*field;
  } boxes[] = {{"攻击力", &attackBox_, &MagicSwordAddresses::attack},
               {"同步率", &syncBox_, &MagicSwordAddresses::sync}};
  int column = 2;
  for (const auto& place : boxes) {
    auto* box = new ValueBox(this);
    // The field is captured by value because the table of boxes is gone once this function
    // returns. The address is worked out anew at each write.
    box->setWriteAction([this, field = place.field](const QString& text) {
      context_.memory.WriteInt32(context_.game.gamePid, MagicSwordAddressesOf(context_.game).*field,
                                 BoxNumber(text));
    });
    auto* label = new QLabel(QString::fromUtf8(place.label), this);
    label->setBuddy(box);
    box->setAccessibleName(label->text());
    *place.box = box;
    grid->addWidget(label, 1, column);
    grid->addWidget(box, 1, column + 1);
    column += 2;
  }

  swordScreenBox_ = new QCheckBox(QStringLiteral("魔剑界面开启"), this);
  connect(swordScreenBox_, &QCheckBox::clicked, this, [this] { clickSwordScreen(); });
  flyingScreenBox_ = new QCheckBox(QStringLiteral("御剑界面开启"), this);
  connect(flyingScreenBox_, &QCheckBox::clicked, this, [this] { clickFlyingScreen(); });
  grid->addWidget(swordScreenBox_, 2, 0, 1, 3);
  grid->addWidget(flyingScreenBox_, 2, 3, 1, 3);

  for (int yang = 0; yang < 2; ++yang) {
    for (int j = 0; j < kSwordElementCount; ++j) {
      auto* box = new QCheckBox(QString::fromUtf8(kElementNames[j]) +
                                    (yang ? QStringLiteral("阳") : QStringLiteral("阴")),
                                this);
      connect(box, &QCheckBox::clicked, this, [this, j, yang] { onFormClicked(j, yang != 0); });
      // Places count from 1: 火阳 has yang 1 and j 1, so it goes to 1 + 5 + 1 = 7.
      formBoxes_.set(1 + yang * kSwordElementCount + j, box);
      grid->addWidget(box, 3 + yang, j);
    }
  }
  formBoxes_.requireFilled();
  // Column 6 and row 5 hold no control and take the spare space, which keeps the controls together
  // at the top left.
  grid->setColumnStretch(6, 1);
  grid->setRowStretch(5, 1);
}

void MagicSwordGroup::reload() {
  const MagicSwordReading reading = ReadMagicSword(context_.memory, context_.game);
  const int entry =
      catalogs_.magicSwordSkills()->findId(reading.skill, 0, kLastSwordSkillEntrySearched);
  // A skill that is not found leaves the selector on its earlier choice.
  if (entry >= 0) skillSelector_->setCurrentIndex(entry);
  // The element is taken from the game once; afterwards the selector keeps what it shows. Only a
  // value read from an attached game counts: a failed read is no element.
  if (elementSelector_->currentIndex() < 0 && context_.game.gamePid > 0 && reading.element &&
      *reading.element < kSwordElementCount) {
    elementSelector_->setCurrentIndex(*reading.element);
  }
  swordScreenBox_->setChecked(reading.swordScreen);
  flyingScreenBox_->setChecked(reading.flyingScreen);
  for (int j = 0; j < kSwordElementCount; ++j) {
    formBoxes_[1 + j]->setChecked(reading.forms[j].yin);
    formBoxes_[1 + kSwordElementCount + j]->setChecked(reading.forms[j].yang);
  }
}

void MagicSwordGroup::onFormClicked(int element, bool yang) {
  // What the boxes show never decides a write: the forms are read again first.
  reload();
  const bool ticked = ClickFormBox(context_.memory, context_.game, element, yang);
  // Set last, because the reload has just put the box back to its state before the click.
  formBoxes_[1 + (yang ? kSwordElementCount : 0) + element]->setChecked(ticked);
}

void MagicSwordGroup::clickSwordScreen() {
  const ScreenSwitch result = ToggleSwordScreen(context_.memory, context_.game);
  // A mouse click has already flipped the box when this runs, but a hotkey has not. Setting it
  // from the result makes both routes end the same.
  swordScreenBox_->setChecked(result.on);
  if (result.wasOn) {
    context_.sounds.PlayOff();
  } else {
    context_.sounds.PlayOn();
  }
}

void MagicSwordGroup::clickFlyingScreen() {
  const FlyingSwitch result = ToggleFlyingScreen(context_.memory, context_.game);
  // False means only that the other screen was not switched by this click, not that it is off, so
  // its box is then left alone.
  if (result.swordScreenTurnedOn) swordScreenBox_->setChecked(true);
  flyingScreenBox_->setChecked(result.on);
  // The follower is optional, and calling an empty std::function would throw.
  if (flyingFollower_) flyingFollower_(result.on);
  if (result.on) {
    context_.sounds.PlayOn();
  } else {
    context_.sounds.PlayOff();
  }
}

void MagicSwordGroup::showAttackAndSync(const MagicSwordValues& values) {
  attackBox_->showValue(values.attack);
  syncBox_->showValue(values.sync);
}

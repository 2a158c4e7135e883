/*
 * Builds the panels of switches, sliders, number boxes and dialogue text, and passes each change
 * by the user to the game through the rule functions. Controls are filed in arrays under their
 * enum value, and refresh walks the same arrays by index, so each slot has to be filled during
 * construction. Dialogue stands apart from the refresh: readDialogue records the room, address and
 * line breaks of the text it found, and saveDialogue depends on all three.
 */
#include "pages/misc/misc_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "link/prompt_sounds.h"
#include "pages/misc/registry_group.h"
#include "shell/box_number.h"
#include "shell/gbk_text.h"
#include "shell/line_breaks.h"
#include "shell/lock_switch.h"
#include "shell/value_box.h"

namespace {

// Slider positions offered: the game's own maxima are lower (music 20, effects 50 steps), and
// it takes louder values too.
constexpr int kSliderMaximum = 100;

// Switches by rows of the switch panel.
constexpr MiscSwitch kWorldSwitches[] = {MiscSwitch::Snow, MiscSwitch::Rain, MiscSwitch::Revive,
                                         MiscSwitch::Illusion};
constexpr MiscSwitch kEffectSwitches[] = {MiscSwitch::Ward, MiscSwitch::Repel, MiscSwitch::Sight,
                                          MiscSwitch::Zeal, MiscSwitch::Lure};

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

void Play(PromptSounds& sounds, bool on) {
  if (on) {
    sounds.PlayOn();
  } else {
    sounds.PlayOff();
  }
}

}  // namespace

MiscGroup::MiscGroup(const EditorContext& context, RegistryGroup* registry, QWidget* parent)
    : QGroupBox(QStringLiteral("杂项修改"), parent), context_(context) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(buildSwitches(), 0, 0);
  grid->addWidget(buildValues(), 0, 1);
  grid->addWidget(buildLayoutTable(), 1, 0, 1, 2);
  grid->addWidget(buildDialogue(), 0, 2, 2, 1);
  // The registry group is optional. Reparenting makes this group its owner, so the two are
  // destroyed together.
  if (registry) {
    registry->setParent(this);
    grid->addWidget(registry, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  }
  grid->setRowStretch(3, 1);
}

// Creates a number box that writes its own value to the game, and files it under its enum value.
// It has to run before box(which) is used for the same value. The group is only the first parent;
// adding the box to a panel's grid moves it to that panel.
ValueBox* MiscGroup::makeBox(MiscBox which, const QString& name) {
  auto* box = new ValueBox(this);
  box->setAccessibleName(name);
  box->setWriteAction([this, which](const QString& text) {
    WriteMiscBox(context_.memory, context_.game, which, BoxNumber(text));
  });
  boxes_[static_cast<size_t>(which)] = box;
  return box;
}

QWidget* MiscGroup::buildSwitches() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  const auto addSwitch = [&](MiscSwitch which, int row, int column) {
    auto* box = new QCheckBox(Text(MiscSwitchCaption(which)), panel);
    box->setAccessibleName(Text(MiscSwitchName(which)));
    // Uses clicked, not toggled, so that setChecked from refresh or from clickSwitch itself does
    // not switch the game again.
    connect(box, &QCheckBox::clicked, this, [this, which] { clickSwitch(which); });
    switches_[static_cast<size_t>(which)] = box;
    grid->addWidget(box, row, column);
  };
  for (int i = 0; i < 4; ++i) addSwitch(kWorldSwitches[i], 0, i);
  // Four to a row: entries 0 to 3 fill row 1, and entry 4 lands in row 1 + 4 / 4 = 2, column 0.
  // The state time lock takes the remaining three columns of that row.
  for (int i = 0; i < 5; ++i) addSwitch(kEffectSwitches[i], 1 + i / 4, i % 4);

  auto* stateTime = new QCheckBox(QStringLiteral("锁定附加状态时间"), panel);
  stateTimeLock_ = new LockSwitch(stateTime, context_.sounds);
  stateTimeLock_->setTick([this] { HoldEffectTime(context_.memory, context_.game); });
  grid->addWidget(stateTime, 2, 1, 1, 3);

  skipDialogue_ = new QCheckBox(QStringLiteral("取消对话"), panel);
  connect(skipDialogue_, &QCheckBox::clicked, this, [this] { clickSkipDialogue(); });
  grid->addWidget(skipDialogue_, 3, 0);
  addSwitch(MiscSwitch::FreeRotation, 3, 1);
  // The starting caption matters: clickMenuIcon reads the state back from it.
  menuIcon_ = new QCheckBox(kMenuIconOff, panel);
  connect(menuIcon_, &QCheckBox::clicked, this, [this] { clickMenuIcon(); });
  grid->addWidget(menuIcon_, 3, 2, 1, 2);
  return panel;
}

QWidget* MiscGroup::buildValues() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  for (int k = 0; k < kMiscSliderCount; ++k, ++row) {
    auto* label = new QLabel(Text(kSliderLabels[k]), panel);
    auto* slider = new QSlider(Qt::Horizontal, panel);
    slider->setRange(0, kSliderMaximum);
    slider->setAccessibleName(label->text());
    label->setBuddy(slider);
    // Only the user's moves reach here: the refresh shows positions with the signal blocked.
    connect(slider, &QSlider::valueChanged, this, [this, k](int position) {
      WriteMiscSlider(context_.memory, context_.game, static_cast<MiscSlider>(k), position);
    });
    sliders_[static_cast<size_t>(k)] = slider;
    grid->addWidget(label, row, 0);
    grid->addWidget(slider, row, 1, 1, 3);
  }

  auto* pawnshop = new QLabel(QStringLiteral("当铺投资"), panel);
  // The box is made here and fetched again by box() below, so this line has to come first.
  pawnshop->setBuddy(makeBox(MiscBox::Pawnshop, pawnshop->text()));
  grid->addWidget(pawnshop, row, 0);
  grid->addWidget(box(MiscBox::Pawnshop), row++, 1, 1, 3);

  // Adds one row of three limits. The three enum values must follow one another: starting at
  // LevelLimit1, k = 0, 1, 2 gives that value and the next two, placed in columns 1 to 3. The
  // label's buddy is the first box, and the accessible names end in 1, 2 and 3.
  const auto addLimits = [&](const QString& caption, MiscBox first) {
    auto* label = new QLabel(caption, panel);
    grid->addWidget(label, row, 0);
    for (int k = 0; k < 3; ++k) {
      const auto which = static_cast<MiscBox>(static_cast<int>(first) + k);
      ValueBox* limit = makeBox(which, caption + QString::number(k + 1));
      if (k == 0) label->setBuddy(limit);
      grid->addWidget(limit, row, 1 + k);
    }
    ++row;
  };
  addLimits(QStringLiteral("等级上限"), MiscBox::LevelLimit1);
  addLimits(QStringLiteral("物品数量上限"), MiscBox::ItemLimit1);
  return panel;
}

QWidget* MiscGroup::buildLayoutTable() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  // Headings start at column 2, since columns 0 and 1 hold the row's label or its check boxes.
  for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(Text(kLayoutColumns[c]), panel), 0, 2 + c);
  int row = 1;
  for (const LayoutRow& layoutRow : kLayoutRows) {
    const QString label = Text(layoutRow.label);
    if (layoutRow.first == MiscBox::CursorLeft) {
      auto* lock = new QCheckBox(label, panel);
      cursorLock_ = new LockSwitch(lock, context_.sounds, LockSwitch::Mark::FollowsClick);
      // Each tick clears the cursor in the game and shows zeros at once instead of leaving that to
      // the next refresh. The boxes are looked up when the tick runs, as this row's own boxes are
      // only made further down.
      cursorLock_->setTick([this] {
        ClearDialogCursor(context_.memory, context_.game);
        for (MiscBox which : kCursorBoxes) box(which)->showValue(0);
      });
      grid->addWidget(lock, row, 0, 1, 2);
    } else if (layoutRow.first == MiscBox::MiniMapLeft) {
      // The mini map's switches stand where the row's label would.
      for (MiscSwitch which : {MiscSwitch::MiniMap, MiscSwitch::MiniMapFlag}) {
        auto* check = new QCheckBox(Text(MiscSwitchCaption(which)), panel);
        check->setAccessibleName(Text(MiscSwitchName(which)));
        connect(check, &QCheckBox::clicked, this, [this, which] { clickSwitch(which); });
        switches_[static_cast<size_t>(which)] = check;
        grid->addWidget(check, row, which == MiscSwitch::MiniMap ? 0 : 1);
      }
    } else {
      grid->addWidget(new QLabel(label, panel), row, 0, 1, 2);
    }
    for (int c = 0; c < layoutRow.columns; ++c) {
      // Boxes of a row are consecutive enum values from layoutRow.first. A row of two columns, for
      // example, gets first and first + 1 in grid columns 2 and 3, and the rest stays empty.
      const auto which = static_cast<MiscBox>(static_cast<int>(layoutRow.first) + c);
      grid->addWidget(makeBox(which, label + QLatin1Char(' ') + Text(kLayoutColumns[c])), row,
                      2 + c);
    }
    ++row;
  }
  return panel;
}

QWidget* MiscGroup::buildDialogue() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* read = new QPushButton(QStringLiteral("读取当前对话"), panel);
  connect(read, &QPushButton::clicked, this, [this] { readDialogue(); });
  auto* save = new QPushButton(QStringLiteral("保存"), panel);
  connect(save, &QPushButton::clicked, this, [this] { saveDialogue(); });
  auto* lengthLabel = new QLabel(QStringLiteral("文本长度"), panel);
  // The length only limits "保存"; typing it writes nothing.
  dialogueLength_ = new ValueBox(panel);
  dialogueLength_->setAccessibleName(lengthLabel->text());
  lengthLabel->setBuddy(dialogueLength_);
  dialogueText_ = new QPlainTextEdit(panel);
  dialogueText_->setAccessibleName(QStringLiteral("当前对话"));
  grid->addWidget(read, 0, 0);
  grid->addWidget(save, 0, 1);
  grid->addWidget(lengthLabel, 1, 0);
  grid->addWidget(dialogueLength_, 1, 1);
  grid->addWidget(dialogueText_, 2, 0, 1, 2);
  return panel;
}

void MiscGroup::refresh() {
  const MiscReading reading = ReadMiscPage(context_.memory, context_.game);
  for (int k = 0; k < kMiscSliderCount; ++k) {
    const QSignalBlocker quiet(sliders_[k]);
    // QSlider clamps to its range, so a reading of 120 shows as 100. With the signal blocked, that
    // clamped position is not written back over the game's louder value.
    sliders_[k]->setValue(reading.sliders[k]);
  }
  for (int b = 0; b < kMiscBoxCount; ++b) boxes_[b]->showValue(reading.boxes[b]);
  for (int s = 0; s < kMiscSwitchCount; ++s) {
    // Switches left out here keep the mark their last click gave them.
    if (RefreshShowsSwitch(static_cast<MiscSwitch>(s)))
      switches_[s]->setChecked(reading.switches[s]);
  }
}

// The mark is set from the result of the toggle, not from the box. A mouse click has already
// flipped the box by now while a hotkey has not, and this brings both to the same state.
void MiscGroup::clickSwitch(MiscSwitch which) {
  const bool on = ToggleMiscSwitch(context_.memory, context_.game, which);
  switchBox(which)->setChecked(on);
  Play(context_.sounds, on);
}

void MiscGroup::clickSkipDialogue() {
  const bool skipping = ToggleDialogueSkip(context_.memory, context_.game);
  skipDialogue_->setChecked(skipping);
  Play(context_.sounds, skipping);
}

void MiscGroup::clickMenuIcon() {
  // The caption tells ClickMenuIcon the present state: with the trailing blank it counts as on,
  // without it as off. Mark and caption are then updated together, so the next click starts from
  // the right state.
  const bool on = ClickMenuIcon(context_.memory, context_.game, menuIcon_->text() == kMenuIconOn);
  menuIcon_->setChecked(on);
  menuIcon_->setText(on ? kMenuIconOn : kMenuIconOff);
  Play(context_.sounds, on);
}

void MiscGroup::readDialogue() {
  const DialogueReading reading = ReadCurrentDialogue(context_.memory, context_.game);
  const QString text = GbkToQString(reading.text);
  // The room stays empty when the text could not be read, which makes saveDialogue return without
  // writing.
  dialogueRoom_ = reading.room;
  dialogueAt_ = reading.at;
  // Breaks are taken from the text before it goes into the editor, because they cannot be
  // recovered from there.
  dialogueBreaks_ = LineBreaksOf(text);
  dialogueText_->setPlainText(text);
  dialogueText_->setToolTip(QString());
  dialogueLength_->showValue(reading.length);
}

void MiscGroup::saveDialogue() {
  // Without a text read there is no knowing how much the game's buffer holds.
  if (!dialogueRoom_) return;
  // The original breaks are put back before the conversion, so they count toward the room. The
  // room is in bytes, and GBK uses two for a Chinese character: 20 bytes hold ten of them.
  const std::string text =
      QStringToGbk(WithLineBreaks(dialogueText_->toPlainText(), dialogueBreaks_));
  const DialogueSave saved =
      SaveCurrentDialogue(context_.memory, context_.game, text,
                          BoxNumber(dialogueLength_->text()), dialogueAt_, *dialogueRoom_);
  // The outcome appears only in the text box's tooltip. A full save clears any earlier message, a
  // cut one names the room in bytes, and a moved line asks for a new read because nothing was
  // written.
  switch (saved) {
    case DialogueSave::Saved:
      dialogueText_->setToolTip(QString());
      break;
    case DialogueSave::Cut:
      dialogueText_->setToolTip(
          QStringLiteral("文本长于读取时的原文（%1 字节），超出的部分没有保存").arg(*dialogueRoom_));
      break;
    case DialogueSave::LineMoved:
      dialogueText_->setToolTip(
          QStringLiteral("游戏已显示另一句对话，没有保存；请重新读取当前对话"));
      break;
  }
}

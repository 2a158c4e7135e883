/*
 * Builds one number box per bead and ties each box to a single byte of the game's memory. Counts
 * read elsewhere come in through showBeads and change just the boxes. Edits go out through the
 * write action that each box gets in the constructor, and the set-all button uses the same path by
 * applying its text to the boxes one after another.
 */
#include "pages/character/spirit_bead_group.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "shell/box_number.h"
#include "shell/value_box.h"

namespace {
constexpr int kBeadsPerRow = 4;
}  // namespace

SpiritBeadGroup::SpiritBeadGroup(const EditorContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("灵珠使用次数"), parent), context_(context) {
  auto* grid = new QGridLayout(this);
  // The write actions capture these references, so the process id and the addresses are looked up
  // when an edit happens, not when the group is built.
  const ProcessMemory& memory = context_.memory;
  const GameLink& game = context_.game;
  for (int bead = 0; bead < kSpiritBeadCount; ++bead) {
    auto* box = new ValueBox(this);
    // Beads are bytes: the low 8 bits of the number are written.
    box->setWriteAction([&memory, &game, bead](const QString& text) {
      memory.WriteByte(game.gamePid, game.table.spiritBeadCounts + bead, BoxNumber(text));
    });
    auto* label = new QLabel(QStringLiteral("灵珠%1").arg(bead + 1), this);
    label->setBuddy(box);
    const int row = bead / kBeadsPerRow;
    // Each bead takes two columns, label then box: bead index 5 lands in row 1, columns 2 and 3.
    const int column = (bead % kBeadsPerRow) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    beads_[bead] = box;
  }
  setAll_ = new QPushButton(QStringLiteral("＝255"), this);
  amount_ = new QLineEdit(QStringLiteral("255"), this);
  amount_->setAccessibleName(QStringLiteral("灵珠数量"));
  // The seventh bead ends at column 5 of row 1, which leaves columns 6 and 7 free; an eighth bead
  // would collide here.
  grid->addWidget(setAll_, 1, 6);
  grid->addWidget(amount_, 1, 7);
  connect(setAll_, &QPushButton::clicked, this, [this] { clickSetAll(); });
}

void SpiritBeadGroup::showBeads(const std::array<uint8_t, kSpiritBeadCount>& beads) {
  for (int bead = 0; bead < kSpiritBeadCount; ++bead) {
    beads_[bead]->showValue(beads[bead], ValueBox::Selection::Keep);
  }
}

void SpiritBeadGroup::clickSetAll() {
  const QString text = amount_->text();
  for (ValueBox* box : beads_) box->applyText(text);
  context_.sounds.PlayOn();
}

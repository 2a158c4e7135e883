#include "pages/character/favour_group.h"

#include <QGridLayout>
#include <QPushButton>

#include "link/prompt_sounds.h"
#include "pages/character/member_names.h"
#include "shell/box_number.h"
#include "shell/control_names.h"
#include "shell/message_presenter.h"
#include "shell/value_box.h"

namespace {

// Members 1 and 5 cannot be made the favourite: one is in every ending, the other in none.
// Their buttons only remark on it.
const QString kRemarkTitle = QStringLiteral("？？？？");
constexpr int kInEveryEnding = 0;
constexpr int kInNoEnding = 4;

QString FavourName(int favour) {
  return favour == kCompanionFavour ? CompanionName() : MemberName(favour);
}

}  // namespace

FavourGroup::FavourGroup(const EditorContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("好感度"), parent), context_(context) {
  auto* grid = new QGridLayout(this);
  for (int k = 0; k < kFavourCount; ++k) {
    buttons_[k] = new QPushButton(FavourName(k), this);
    connect(buttons_[k], &QPushButton::clicked, this, [this, k] { clickFavour(k); });
    boxes_[k] = new ValueBox(this);
    // Each box sits under the button that names its member.
    NameControl(boxes_[k], FavourName(k) + QStringLiteral("好感度"));
    boxes_[k]->setWriteAction([this, k](const QString& text) {
      WriteFavour(context_.memory, context_.game, k, BoxNumber(text));
    });
    grid->addWidget(buttons_[k], 0, k);
    grid->addWidget(boxes_[k], 1, k);
  }
}

void FavourGroup::refresh() {
  const auto values = ReadFavourValues(context_.memory, context_.game);
  for (int k = 0; k < kFavourCount; ++k) boxes_[k]->showValue(values[k]);
}

void FavourGroup::clickFavour(int favour) {
  if (favour < 0 || favour >= kFavourCount) return;  // no such button
  if (favour == kInEveryEnding) {
    context_.messages.Show(kRemarkTitle, QStringLiteral("所有结局都有他还不满足？"));
    return;
  }
  if (favour == kInNoEnding) {
    context_.messages.Show(kRemarkTitle, QStringLiteral("所有结局都没有他，是不是特不满足？"));
    return;
  }
  const auto values = FavourButtonValues(favour);
  if (!values[favour]) return;
  // The favourite first, then the others; each applied text writes through its box.
  boxes_[favour]->applyText(QString::number(*values[favour]));
  for (int k = 0; k < kFavourCount; ++k) {
    if (k != favour && values[k]) boxes_[k]->applyText(QString::number(*values[k]));
  }
  context_.sounds.PlayOn();
}

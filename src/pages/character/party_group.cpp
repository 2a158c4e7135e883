/*
 * Builds three rows, for members, leader and clock, and connects them to the party rules.
 * refresh() takes one reading and shows it; clicks and edits go through the rules, which decide
 * what is allowed and write to the game. A changed member shows at once, while a new leader shows
 * at the next refresh. The class itself only turns the rules' answers into captions, warnings and
 * the sound.
 */
#include "pages/character/party_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/prompt_sounds.h"
#include "pages/character/member_names.h"
#include "shell/box_number.h"
#include "shell/control_names.h"
#include "shell/message_presenter.h"
#include "shell/value_box.h"

namespace {

const QString kWarningTitle = QStringLiteral("注意");
const QString kFewestMembersText = QStringLiteral("最少1人");
const QString kMostMembersText = QStringLiteral("最多4人");

struct ClockBoxLabel {
  ClockPart part;
  const char* label;
};
constexpr ClockBoxLabel kClockBoxes[] = {
    {ClockPart::Hours, "游戏时"}, {ClockPart::Minutes, "分"}, {ClockPart::Seconds, "秒"}};

QString MemberCaption(int slot, bool joined) {
  return MemberName(slot) + (joined ? QStringLiteral("★") : QStringLiteral("☆"));
}

}  // namespace

PartyGroup::PartyGroup(const EditorContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("队伍●时间"), parent), context_(context) {
  buildControls();
}

void PartyGroup::buildControls() {
  auto* rows = new QVBoxLayout(this);

  auto* members = new QHBoxLayout;
  for (int slot = 0; slot < kMemberSlotCount; ++slot) {
    // Shown as not joined until the first refresh() reads the flags.
    auto* button = new QPushButton(MemberCaption(slot, false), this);
    connect(button, &QPushButton::clicked, this, [this, slot] { clickMember(slot); });
    memberButtons_[slot] = button;
    members->addWidget(button);
  }
  // Hands the row to the outer layout, which takes ownership; until then it has no parent.
  rows->addLayout(members);

  auto* leader = new QHBoxLayout;
  nextLeader_ = new QPushButton(QStringLiteral("领队"), this);
  connect(nextLeader_, &QPushButton::clicked, this, [this] { clickNextLeader(); });
  leaderSelector_ = new QComboBox(this);
  // The "领队" button beside it is the selector's only caption.
  NameControl(leaderSelector_, QStringLiteral("领队人选"));
  for (int slot = 0; slot < kMemberSlotCount; ++slot) leaderSelector_->addItem(MemberName(slot));
  // activated fires on a user's choice only, so the setCurrentIndex() in refresh() does not come
  // back as a request to change the leader.
  connect(leaderSelector_, &QComboBox::activated, this, [this](int entry) { chooseLeader(entry); });
  partyOnly_ = new QCheckBox(QStringLiteral("在队"), this);
  jump_ = new QCheckBox(QStringLiteral("跳坐标"), this);
  // The casts give the braced list one element type, which the range-for needs.
  for (QWidget* widget :
       {static_cast<QWidget*>(nextLeader_), static_cast<QWidget*>(leaderSelector_),
        static_cast<QWidget*>(partyOnly_), static_cast<QWidget*>(jump_)}) {
    leader->addWidget(widget);
  }
  rows->addLayout(leader);

  auto* clock = new QHBoxLayout;
  for (const ClockBoxLabel& place : kClockBoxes) {
    auto* box = new ValueBox(this);
    box->setWriteAction(
        [this, part = place.part](const QString& text) { writeClockBox(part, text); });
    clockBoxes_[static_cast<size_t>(place.part)] = box;
    clock->addWidget(LabelFor(QString::fromUtf8(place.label), box));
    clock->addWidget(box);
  }
  rows->addLayout(clock);
}

void PartyGroup::showMember(int slot, bool joined) {
  memberButtons_[slot]->setText(MemberCaption(slot, joined));
}

void PartyGroup::refresh() {
  const PartyReading reading = ReadParty(context_.memory, context_.game);
  clockBox(ClockPart::Hours)->showValue(reading.clock.hours);
  clockBox(ClockPart::Minutes)->showValue(reading.clock.minutes);
  clockBox(ClockPart::Seconds)->showValue(reading.clock.seconds);
  for (int slot = 0; slot < kMemberSlotCount; ++slot) showMember(slot, reading.joined[slot]);
  // A leader index whose low byte names no entry leaves the selector empty.
  leaderSelector_->setCurrentIndex(reading.leaderEntry);
}

// A refusal shows a warning and leaves the caption alone, and the sound then plays as it does for
// a change. An unknown slot ends with neither.
void PartyGroup::clickMember(int slot) {
  switch (ToggleMembership(context_.memory, context_.game, slot)) {
    case MembershipChange::NoSuchMember:
      return;
    case MembershipChange::RefusedLastMember:
      context_.messages.Show(kWarningTitle, kFewestMembersText);
      break;
    case MembershipChange::RefusedPartyFull:
      context_.messages.Show(kWarningTitle, kMostMembersText);
      break;
    case MembershipChange::Joined:
      showMember(slot, true);
      break;
    case MembershipChange::Left:
      showMember(slot, false);
      break;
  }
  context_.sounds.PlayOn();
}

// The flags are read from the game, not taken from the stars, which are only as fresh as the last
// refresh or click. No slot means the choice was refused and no leader is written.
void PartyGroup::chooseLeader(int entry) {
  const PartyFlags joined = ReadPartyFlags(context_.memory, context_.game);
  if (const auto slot = SelectedLeader(entry, partyOnly_->isChecked(), joined)) {
    MakeLeader(context_.memory, context_.game, *slot, jump_->isChecked());
  }
  // Also when the choice was refused: the sound only says the click was taken.
  context_.sounds.PlayOn();
}

void PartyGroup::clickNextLeader() {
  const int32_t leader = ReadLeaderIndex(context_.memory, context_.game);
  const PartyFlags joined = ReadPartyFlags(context_.memory, context_.game);
  // Passes on both the game's leader index and the selector's entry; an empty result leaves the
  // leader unchanged.
  if (const auto slot =
          NextLeader(leader, leaderSelector_->currentIndex(), partyOnly_->isChecked(), joined)) {
    MakeLeader(context_.memory, context_.game, *slot, jump_->isChecked());
  }
  // The selector is left as it is; the next refresh shows the new leader.
  context_.sounds.PlayOn();
}

// An out-of-range value takes two passes. Say the clamp turns 75 into 59: the first pass applies
// 59 to the box and returns, the second finds 59 unchanged and writes it. ClampClockPart() must
// therefore accept its own results, or this would recurse without end.
void PartyGroup::writeClockBox(ClockPart part, const QString& text) {
  const int32_t value = BoxNumber(text);
  const int32_t kept = ClampClockPart(part, value);
  if (kept != value) {
    // The held value is applied to the box, which writes it through this same action.
    clockBox(part)->applyText(QString::number(kept));
    return;
  }
  WriteClockPart(context_.memory, context_.game, part, value);
}

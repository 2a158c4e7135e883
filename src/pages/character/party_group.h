#pragma once

#include <QGroupBox>
#include <array>

#include "pages/character/party_rules.h"
#include "shell/editor_context.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class ValueBox;

// The group "队伍●时间": who is in the party, who leads it, and the game clock.
class PartyGroup : public QGroupBox {
 public:
  explicit PartyGroup(const EditorContext& context, QWidget* parent = nullptr);

  // One tick of the party refresh: the clock, the members' ★/☆ and the leader. Shows only.
  void refresh();

  // The click actions, which hotkeys run too.
  void clickMember(int slot);    // join or leave, within the party limits
  void chooseLeader(int entry);  // the leader selector's choice
  void clickNextLeader();        // "领队"

  QPushButton* memberButton(int slot) const { return memberButtons_[slot]; }
  QPushButton* nextLeaderButton() const { return nextLeader_; }
  QComboBox* leaderSelector() const { return leaderSelector_; }
  QCheckBox* partyOnlyBox() const { return partyOnly_; }
  QCheckBox* jumpBox() const { return jump_; }
  ValueBox* clockBox(ClockPart part) const { return clockBoxes_[static_cast<size_t>(part)]; }

 private:
  void buildControls();
  void showMember(int slot, bool joined);
  void writeClockBox(ClockPart part, const QString& text);

  EditorContext context_;
  std::array<QPushButton*, kMemberSlotCount> memberButtons_{};
  QPushButton* nextLeader_ = nullptr;
  QComboBox* leaderSelector_ = nullptr;
  QCheckBox* partyOnly_ = nullptr;
  QCheckBox* jump_ = nullptr;
  std::array<ValueBox*, 3> clockBoxes_{};
};

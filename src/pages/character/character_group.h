#pragma once

#include <QGroupBox>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "pages/character/character_rules.h"
#include "shell/editor_context.h"

class LockSwitch;
class QCheckBox;
class QComboBox;
class ValueBox;

// Values the character refresh reads for groups that belong to other pages, handed over on the
// same tick. Each owner sets its own hook; a hook left empty is skipped and its values are not
// even read. The values are shown values: a hook puts them in its boxes without writing them
// back, and clears the selection of the coordinate and magic-sword boxes (ValueBox::showValue
// does both); the bead boxes keep theirs.
struct CharacterRefreshHooks {
  // The leader's actor record and walking position, for the map page's coordinate boxes.
  std::function<void(const LeaderPosition&)> leaderPosition;
  // The magic sword's attack and synchronisation rate, for the magic-sword group.
  std::function<void(const MagicSwordValues&)> magicSword;
  // The remaining uses of the seven spirit beads, for the spirit-bead group.
  std::function<void(const std::array<uint8_t, kSpiritBeadCount>&)> spiritBeads;
  // Renews the hotkeys; the refresh is the program's one-second beat for that too.
  std::function<void()> renewHotkeys;
};

// The group "人物基本属性": one member's attributes outside battle, the party's money, and four
// locks. The refresh reads the member chosen in "人物" and remembers that member's record and
// the level's table entry; every edit goes there until the next refresh.
class CharacterGroup : public QGroupBox {
 public:
  explicit CharacterGroup(const EditorContext& context, QWidget* parent = nullptr);

  // One tick of the character refresh. Shows values only; writes nothing to the game.
  void refresh();
  CharacterRefreshHooks& refreshHooks() { return hooks_; }

  // The locks "精", "气", "神" and "升一百级"; a hotkey runs their toggle() as a click does.
  LockSwitch& vitalLock(Vital vital) { return *vitalLocks_[static_cast<size_t>(vital)]; }
  LockSwitch& levelLock() { return *levelLock_; }

  QComboBox* memberSelector() const { return memberSelector_; }
  QCheckBox* wholePartyBox() const { return wholeParty_; }
  ValueBox* box(CharacterBox box) const { return boxes_[static_cast<size_t>(box)]; }

 private:
  void buildControls();
  std::vector<int> lockTargets() const;

  EditorContext context_;
  CharacterRefreshHooks hooks_;
  // Where edits go; nothing until the first refresh has chosen a member.
  std::optional<CharacterTargets> targets_;

  QComboBox* memberSelector_ = nullptr;
  QCheckBox* wholeParty_ = nullptr;
  std::array<ValueBox*, kCharacterBoxCount> boxes_{};
  std::array<LockSwitch*, 3> vitalLocks_{};
  LockSwitch* levelLock_ = nullptr;
};

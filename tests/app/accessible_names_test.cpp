// Every control of the assembled window can be found by what the user reads beside it: the
// walk goes through the accessibility tree, as a screen reader or a GUI test does, page by page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/editor.h"
#include "fake_game_memory.h"
#include "fake_keyboard.h"
#include "fake_window_list.h"
#include "recording_prompt_sounds.h"

namespace {

class SilentMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

// Controls a user operates. Their names must say which control this is.
bool IsControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return true;
    default:
      return false;
  }
}

// Controls whose only caption is a label beside them: unnamed, they would read as the title of
// their group box.
bool NeedsLabel(QAccessible::Role role) {
  switch (role) {
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return false;  // named by their own caption
    default:
      return true;
  }
}

struct FoundControl {
  QAccessible::Role role;
  QString name;
  QString group;  // the title of the nearest group box around it, or the page's title
  bool inGroupBox;
  std::string describe() const {
    return "role " + std::to_string(role) + " named \"" + name.toStdString() + "\" in \"" +
           group.toStdString() + "\"";
  }
};

// The title of the nearest group box around the object, if any.
QString GroupBoxOf(QObject* object) {
  for (QObject* up = object ? object->parent() : nullptr; up; up = up->parent()) {
    if (auto* box = qobject_cast<QGroupBox*>(up); box && !box->title().isEmpty()) {
      return box->title();
    }
  }
  return {};
}

// The name a control is found by. On Linux Qt reports a combo box's current entry as its name
// and ties the combo box to its label by a relation, as AT-SPI expects; elsewhere its
// accessible name is its name.
QString NameOf(QAccessibleInterface* node) {
  if (node->role() != QAccessible::ComboBox) return node->text(QAccessible::Name);
  // Qt also offers the enclosing group box as a label; only a label proper names the control.
  for (const auto& [label, relation] : node->relations(QAccessible::Label)) {
    if (label && qobject_cast<QLabel*>(label->object())) return label->text(QAccessible::Name);
  }
  // Without a label, the accessible name the program gave it (what other platforms report).
  auto* widget = qobject_cast<QWidget*>(node->object());
  return widget ? widget->accessibleName() : QString();
}

void Walk(QAccessibleInterface* node, const QString& pageTitle, std::vector<FoundControl>& found) {
  if (!node) return;
  if (IsControl(node->role())) {
    const QString group = GroupBoxOf(node->object());
    found.push_back(
        {node->role(), NameOf(node), group.isEmpty() ? pageTitle : group, !group.isEmpty()});
    return;  // a control's own parts (list rows, table cells) are not controls of the page
  }
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), pageTitle, found);
}

class AccessibleNamesTest : public testing::TestWithParam<int> {
 protected:
  AccessibleNamesTest() {
    EditorBackends backends{std::make_unique<FakeGameMemory>(), std::make_unique<FakeWindowList>(),
                            std::make_unique<FakeKeyboard>(),
                            std::make_unique<RecordingPromptSounds>(),
                            std::make_unique<SilentMessages>()};
    editor = std::make_unique<Editor>(std::move(backends));
  }
  std::unique_ptr<Editor> editor;
};

TEST_P(AccessibleNamesTest, EveryControlOfThePageIsNamedByWhatTheUserReadsBesideIt) {
  QTabWidget* tabs = editor->window().tabs();
  const int page = GetParam();
  // As the user opens it: the record pages are built at their first showing.
  tabs->setCurrentIndex(page);
  const QString pageTitle = tabs->tabText(page);
  std::vector<FoundControl> found;
  Walk(QAccessible::queryAccessibleInterface(tabs->widget(page)), pageTitle, found);

  std::map<QString, std::set<std::pair<int, QString>>> namesByGroup;
  for (const FoundControl& control : found) {
    SCOPED_TRACE(control.describe());
    EXPECT_FALSE(control.name.trimmed().isEmpty()) << "a control without a name";
    if (NeedsLabel(control.role) && control.inGroupBox) {
      EXPECT_NE(control.name, control.group) << "named only by its group: no label is its buddy";
    }
    const bool fresh = namesByGroup[control.group].insert({control.role, control.name}).second;
    EXPECT_TRUE(fresh) << "two controls of one kind share the name in one group";
  }
}

// Pages 10 and 11 hold one text box each; the others hold the groups of the pages.
INSTANTIATE_TEST_SUITE_P(EveryPage, AccessibleNamesTest, testing::Range(0, 13));

TEST(AccessibleNamesWalk, FindsTheCharacterGroupsControls) {
  EditorBackends backends{std::make_unique<FakeGameMemory>(), std::make_unique<FakeWindowList>(),
                          std::make_unique<FakeKeyboard>(),
                          std::make_unique<RecordingPromptSounds>(),
                          std::make_unique<SilentMessages>()};
  Editor editor(std::move(backends));
  std::vector<FoundControl> found;
  Walk(QAccessible::queryAccessibleInterface(editor.window().tabs()->widget(0)),
       QStringLiteral("人物属性"), found);
  std::set<QString> names;
  for (const FoundControl& control : found) {
    if (control.group == QStringLiteral("人物基本属性")) names.insert(control.name);
  }
  // What a screen reader says for the boxes beside the labels and the lock check boxes.
  for (const char* expected : {"人物", "等级", "经验", "升级所需经验", "精", "精（当前）",
                               "精（上限）", "神（上限）", "金钱", "是否全员锁定", "升一百级"}) {
    EXPECT_TRUE(names.count(QString::fromUtf8(expected))) << expected;
  }
}

}  // namespace

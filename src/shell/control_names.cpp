#include "shell/control_names.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace {

// With a buddy, a single '&' would turn into a mnemonic and vanish from the label.
QString WithoutMnemonic(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QLabel* LabelFor(const QString& text, QWidget* control) {
  auto* label = new QLabel(WithoutMnemonic(text), control->parentWidget());
  label->setBuddy(control);
  control->setAccessibleName(text);
  // Qt on Linux speaks a combo box's current entry as its name; what it holds stays in the
  // description (as NameSelector does for selectors without a label).
  if (qobject_cast<QComboBox*>(control)) control->setAccessibleDescription(text);
  return label;
}

void NameControl(QWidget* control, const QString& name) {
  control->setAccessibleName(name);
  if (qobject_cast<QComboBox*>(control)) control->setAccessibleDescription(name);
  // Qt on Linux reports some controls (combo boxes) by their current text and takes their name
  // from the label they are the buddy of, so the name also gets a label, one nobody sees.
  auto* label = new QLabel(WithoutMnemonic(name), control->parentWidget());
  label->setBuddy(control);
  label->hide();
}

#include "shell/control_names.h"

#include <QLabel>
#include <QWidget>

QLabel* LabelFor(const QString& text, QWidget* control) {
  QString shown = text;
  // With a buddy, a single '&' would turn into a mnemonic and vanish from the label.
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  auto* label = new QLabel(shown, control->parentWidget());
  label->setBuddy(control);
  control->setAccessibleName(text);
  return label;
}

void NameControl(QWidget* control, const QString& name) {
  control->setAccessibleName(name);
}

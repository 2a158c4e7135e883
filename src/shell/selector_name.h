#pragma once

#include <QComboBox>
#include <QString>

// Names a selector for screen readers and GUI tests. On Linux the accessibility bridge speaks
// a combo box's current entry as its name once it shows one, so the name that says what the
// selector holds goes into the description as well, where it stays.
inline void NameSelector(QComboBox* selector, const QString& name) {
  selector->setAccessibleName(name);
  selector->setAccessibleDescription(name);
}

/*
 * Works out the page and control name that label a write by climbing from a widget through its
 * parents. ControlOrigin joins the two walks, and the event filter stores the result for mouse
 * button and key events before the widget handles them. A walk that finds nothing gives an empty
 * string.
 */
#include "shell/write_origins.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {

QString OwnName(const QWidget* widget) {
  QString name = widget->accessibleName();
  if (name.isEmpty()) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      name = button->text();
      // Drops the mnemonic marker, so a caption "&Save" gives "Save".
      name.remove(QLatin1Char('&'));
    }
  }
  return name;
}

}  // namespace

QString ControlNameOf(const QWidget* control) {
  for (const QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    const QString name = OwnName(w);
    if (!name.isEmpty()) return name;
    // A group's title names the group, not a control in it.
    if (qobject_cast<const QGroupBox*>(w) != nullptr) break;
  }
  return {};
}

QString PageOf(const QWidget* control) {
  for (const QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    // A tab widget keeps its pages in an inner stacked widget, so the page is the ancestor whose
    // parent is that stack. Other stacks are climbed past.
    const QWidget* stack = w->parentWidget();
    if (stack == nullptr || qobject_cast<const QStackedWidget*>(stack) == nullptr) continue;
    if (const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget())) {
      const int index = tabs->indexOf(const_cast<QWidget*>(w));
      if (index >= 0) return tabs->tabText(index);
    }
  }
  return {};
}

WriteOrigin ControlOrigin(const QWidget* control) {
  return {OriginKind::Control, PageOf(control).toStdString(), ControlNameOf(control).toStdString(),
          0};
}

bool InputOrigins::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (watched->isWidgetType()) {
        OriginScope::SetLatestInput(ControlOrigin(static_cast<QWidget*>(watched)));
      }
      break;
    default:
      break;
  }
  // False lets the event go on to its receiver; true would swallow the input.
  return false;
}

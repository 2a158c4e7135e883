#pragma once

#include <QObject>
#include <QString>

#include "link/write_origin.h"

class QWidget;

// How the journal names what wrote into the game, from the widgets: a control by its accessible
// name (its label, or its caption for buttons and check boxes) and the title of the tab page it
// sits on. A control without a name of its own (a table's cell editor, a selector's open list)
// is named by the nearest enclosing control that has one.
QString ControlNameOf(const QWidget* control);
QString PageOf(const QWidget* control);
WriteOrigin ControlOrigin(const QWidget* control);

// Names the writes of every mouse click and key press the program handles: installed on the
// application, it tells the journal which control the latest input reached before the control's
// handler runs (OriginScope::SetLatestInput), so a button's click action needs no code of its
// own to be journaled under the button's name. Actions that open their own scope (boxes, locks,
// hotkeys) are named by that scope instead.
class InputOrigins : public QObject {
 public:
  explicit InputOrigins(QObject* parent = nullptr) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/*
 * Sends user edits and applied texts through one write action, run under the box's own origin,
 * while showing a value never runs it.
 */
#include "shell/value_box.h"

#include "shell/write_origins.h"

ValueBox::ValueBox(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { runWrite(text); });
}

void ValueBox::showValue(int32_t value, Selection selection) {
  showText(QString::number(value), selection);
}

void ValueBox::showText(const QString& text, Selection selection) {
  if (this->text() != text) setText(text);
  if (selection == Selection::Clear) deselect();
}

void ValueBox::applyText(const QString& text) {
  // setText does not emit textEdited, so the action has to be run by hand here.
  setText(text);
  runWrite(text);
}

void ValueBox::runWrite(const QString& text) {
  if (!write_) return;
  OriginScope scope(ControlOrigin(this));
  write_(text);
}

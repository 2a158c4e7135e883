#include "shell/value_box.h"

ValueBox::ValueBox(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { runWrite(text); });
}

void ValueBox::showValue(int32_t value) {
  showText(QString::number(value));
}

void ValueBox::showText(const QString& text) {
  if (this->text() != text) setText(text);
  deselect();
}

void ValueBox::applyText(const QString& text) {
  setText(text);
  runWrite(text);
}

/*
 * Shows modal boxes over the parent window; each call returns once the box is closed.
 */
#include "shell/message_presenter.h"

#include <QMessageBox>
#include <QPushButton>

void DialogMessagePresenter::Show(const QString& title, const QString& text) {
  QMessageBox::information(parent_, title, text);
}

bool DialogMessagePresenter::Ask(const QString& title, const QString& question) {
  QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, parent_);
  QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Escape and the title bar's close button count as clicking "否", so the comparison below gives
  // false for them.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

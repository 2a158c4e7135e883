#include "shell/message_presenter.h"

#include <QMessageBox>

void DialogMessagePresenter::Show(const QString& title, const QString& text) {
  QMessageBox::information(parent_, title, text);
}

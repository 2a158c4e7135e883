#pragma once

#include <QString>

class QWidget;

// The program's few message boxes go through here, so tests can replace them and never block.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void Show(const QString& title, const QString& text) = 0;
  // A yes-or-no question before something that cannot be taken back; true for yes. A presenter
  // that cannot ask (a silent one) answers no, so nothing happens without a person's yes.
  virtual bool Ask(const QString& /*title*/, const QString& /*question*/) { return false; }
};

// The real one: a modal information box over the main window.
class DialogMessagePresenter final : public MessagePresenter {
 public:
  explicit DialogMessagePresenter(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void Show(const QString& title, const QString& text) override;
  // A modal question box with the buttons "是" and "否" ("否" when it is closed).
  bool Ask(const QString& title, const QString& question) override;

 private:
  QWidget* parent_;
};

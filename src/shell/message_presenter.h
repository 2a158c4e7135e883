#pragma once

#include <QString>

class QWidget;

// The program's few message boxes go through here, so tests can replace them and never block.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void Show(const QString& title, const QString& text) = 0;
};

// The real one: a modal information box over the main window.
class DialogMessagePresenter final : public MessagePresenter {
 public:
  explicit DialogMessagePresenter(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void Show(const QString& title, const QString& text) override;

 private:
  QWidget* parent_;
};

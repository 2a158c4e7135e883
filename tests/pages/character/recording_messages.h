#pragma once

#include <QString>
#include <vector>

#include "shell/message_presenter.h"

// Message boxes for tests: shows nothing, never blocks, and keeps every title and text in order.
class RecordingMessages final : public MessagePresenter {
 public:
  struct Message {
    QString title;
    QString text;
    bool operator==(const Message&) const = default;
  };

  void Show(const QString& title, const QString& text) override { shown.push_back({title, text}); }

  std::vector<Message> shown;
};

#include "pages/misc/registry_group.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "link/prompt_sounds.h"
#include "link/registry_worker.h"
#include "pages/misc/registry_rules.h"

namespace {

struct ButtonPlace {
  RegistryButton button;
  const char* caption;
  int row;
  int column;
};
constexpr ButtonPlace kButtons[kRegistryButtonCount] = {
    {RegistryButton::Restore, "注册表恢复", 0, 0},
    {RegistryButton::Delete, "注册表删除", 0, 1},
    {RegistryButton::MoviesOn, "动画全开", 1, 0},
    {RegistryButton::MoviesOff, "动画全关", 1, 1},
    {RegistryButton::MiniGamesOn, "小游戏全开", 2, 0},
    {RegistryButton::MiniGamesOff, "小游戏全关", 2, 1},
};

RegistryWorker::Job JobOf(RegistryButton button) {
  switch (button) {
    case RegistryButton::Restore:
      return RestoreInstallFolder;
    case RegistryButton::Delete:
      return DeleteGameKeys;
    case RegistryButton::MoviesOn:
      return [](GameRegistry& r) { return SetAllMovies(r, true); };
    case RegistryButton::MoviesOff:
      return [](GameRegistry& r) { return SetAllMovies(r, false); };
    case RegistryButton::MiniGamesOn:
      return [](GameRegistry& r) { return SetAllMiniGames(r, true); };
    case RegistryButton::MiniGamesOff:
      return [](GameRegistry& r) { return SetAllMiniGames(r, false); };
  }
  return {};
}

QString Detail(const RegistryStatus& status) {
  return QString::fromLocal8Bit(status.detail.data(), static_cast<qsizetype>(status.detail.size()));
}

}  // namespace

QString RegistryStatusText(const RegistryStatus& status) {
  switch (status.problem) {
    case RegistryProblem::None:
    case RegistryProblem::Missing:
      return QStringLiteral("注册表已修改");
    case RegistryProblem::Unavailable:
      return QStringLiteral("本系统没有游戏的注册表，未作修改");
    case RegistryProblem::NoWine:
      return QStringLiteral("找不到 Wine（%1），注册表未作修改").arg(Detail(status));
    case RegistryProblem::NoPrefix:
      return QStringLiteral("找不到 Wine 的环境 %1，注册表未作修改").arg(Detail(status));
    case RegistryProblem::NoWorkingFolder:
      return QStringLiteral("读不出当前文件夹，注册表未作修改");
    case RegistryProblem::Refused:
      return QStringLiteral("注册表拒绝了修改（%1）").arg(Detail(status));
    case RegistryProblem::TimedOut:
      return QStringLiteral("Wine 没有按时完成，注册表可能未修改");
    case RegistryProblem::Cancelled:
      return QStringLiteral("已取消");
  }
  return {};
}

RegistryGroup::RegistryGroup(GameRegistry& registry, PromptSounds& sounds, QWidget* parent)
    : QGroupBox(QStringLiteral("注册表恢复删除"), parent),
      sounds_(sounds),
      worker_(new RegistryWorker(registry, this)) {
  // Inside another group a group box would be named after that group's title.
  setAccessibleName(title());
  auto* grid = new QGridLayout(this);
  for (const ButtonPlace& place : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(place.caption), this);
    connect(button, &QPushButton::clicked, this, [this, which = place.button] { click(which); });
    buttons_[static_cast<size_t>(place.button)] = button;
    grid->addWidget(button, place.row, place.column);
  }
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  grid->addWidget(status_, 3, 0, 1, 2);
}

bool RegistryGroup::busy() const {
  return worker_->pending() > 0;
}

void RegistryGroup::click(RegistryButton button) {
  // The buttons are disabled while an action runs; a call that comes anyway does nothing.
  if (busy()) return;
  for (QPushButton* each : buttons_) each->setEnabled(false);
  status_->setText(kRegistryBusyText);
  worker_->Submit(JobOf(button), [this](const RegistryStatus& status) { finish(status); });
}

void RegistryGroup::finish(const RegistryStatus& status) {
  for (QPushButton* each : buttons_) each->setEnabled(true);
  status_->setText(RegistryStatusText(status));
  sounds_.PlayOn();
}

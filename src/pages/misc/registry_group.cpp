/*
 * Runs the registry group's actions and reports what became of them. A click disables the buttons,
 * settles which Wine prefix is meant and gives the job to a worker; the answer comes back to
 * finish(), which enables the buttons and shows the outcome. An undo asked for by the journal
 * takes the same path through putBack(). When the changed prefix belongs to the attached game, a
 * timer then watches the saved registry file until it is rewritten or the wait runs out. A second
 * timer keeps the target line in step with the attached game.
 */
#include "pages/misc/registry_group.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "link/prompt_sounds.h"
#include "link/registry_worker.h"
#include "link/write_journal.h"
#include "pages/misc/registry_rules.h"
#include "shell/write_origins.h"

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

// Only picks the job, without running it. A job takes the registry as its argument, so click() can
// hand it a recording wrapper in place of the real one.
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

QString Local(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// How much of a folder the group shows; the whole folder is in the line's tooltip. The lines
// keep to one line each, so the group grows to show them whole.
constexpr int kShownPathLength = 40;
// How often the group looks whether the attached game changed.
constexpr int kFollowMs = 1000;
// How often the group looks at system.reg after a change.
constexpr int kWatchMs = 500;

// system.reg's modification time in ms; 0 when it cannot be seen.
qint64 SavedStamp(const std::string& path) {
  const QFileInfo file(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
  // The watch in watchSave() passes over a 0, so a file that is missing for a moment is not taken
  // for a save.
  return file.exists() ? file.lastModified().toMSecsSinceEpoch() : 0;
}

qint64 Now() {
  return QDateTime::currentMSecsSinceEpoch();
}

// A detail is a folder or a program's path more often than not.
QString Detail(const RegistryStatus& status) {
  return ElideMiddle(Local(status.detail), kShownPathLength);
}

}  // namespace

QString RegistryStatusText(const RegistryStatus& status) {
  switch (status.problem) {
    case RegistryProblem::None:
    case RegistryProblem::Missing:
      // Missing shares the texts for success, as finish() also counts it as a change made; which
      // text appears depends on the copies that were changed.
      switch (status.copies) {
        case RegistryCopies::Machine:
          break;
        case RegistryCopies::MachineAndVirtualStore:
          return QStringLiteral("注册表已修改（连同游戏读取的 VirtualStore 副本）");
        case RegistryCopies::VirtualStoreOnly:
          // The machine's key refused (its reason in the detail) or had nothing to change.
          return status.detail.empty()
                     ? QStringLiteral("已修改游戏读取的 VirtualStore 副本；HKLM 未修改")
                     : QStringLiteral("已修改游戏读取的 VirtualStore 副本；HKLM 未修改（%1）")
                           .arg(Detail(status));
      }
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
    case RegistryProblem::WineFailed:
      return QStringLiteral("Wine 没能运行（%1），注册表未修改").arg(Detail(status));
    case RegistryProblem::NoServer:
      return QStringLiteral("无法连接游戏的 Wine 服务，未修改");
    case RegistryProblem::CannotJoin:
      return QStringLiteral("无法进入游戏所在的沙盒（%1），未修改；可关闭游戏后再改，"
                            "见“修改说明”页的“在 Linux 上使用”")
          .arg(Detail(status));
    case RegistryProblem::UnsafeWine:
      return QStringLiteral("以 root 运行时不启动其他用户能改动的 Wine（%1），未修改；"
                            "请以游戏的用户运行编辑器，或关闭游戏后再改")
          .arg(Detail(status));
  }
  return {};
}

QString ElideMiddle(const QString& text, int maxLength) {
  if (maxLength < 3 || text.size() <= maxLength) return text;
  // One place goes to the ellipsis and an odd one to the tail: a limit of 40 leaves 39, so 19
  // characters from the front and 20 from the end. Below 3 there is no room for both ends, and the
  // text comes back whole.
  const qsizetype head = (maxLength - 1) / 2;
  const qsizetype tail = maxLength - 1 - head;
  return text.left(head) + QStringLiteral("…") + text.right(tail);
}

QString RegistryTargetText(const RegistryTarget& target) {
  if (target.prefix.empty()) return {};
  const QString path = ElideMiddle(Local(target.prefix), kShownPathLength);
  switch (target.origin) {
    case RegistryTarget::Origin::Default:
      return QStringLiteral("Wine 环境：%1").arg(path);
    case RegistryTarget::Origin::Game: {
      const QString place = target.place == RegistryTarget::Place::Sandbox
                                ? QStringLiteral("沙盒")
                                : QStringLiteral("本机");
      QString guess;
      if (target.prefixGuessed && target.wineGuessed) {
        guess = QStringLiteral("（环境与 Wine 版本均为推测）");
      } else if (target.prefixGuessed) {
        guess = QStringLiteral("（环境为推测）");
      } else if (target.wineGuessed) {
        guess = QStringLiteral("（Wine 版本为推测）");
      }
      return QStringLiteral("游戏的 Wine 环境（%1）：%2%3").arg(place, path, guess);
    }
    case RegistryTarget::Origin::GameUnreadable:
      return QStringLiteral("读不出游戏的环境，改用 Wine 环境：%1").arg(path);
  }
  return {};
}

QString RegistryStatusText(const RegistryStatus& status, const RegistryTarget& target) {
  const QString text = RegistryStatusText(status);
  // The registry could not be reached at all, or the text names the prefix already.
  if (target.prefix.empty() || status.problem == RegistryProblem::Unavailable ||
      status.problem == RegistryProblem::NoPrefix || status.problem == RegistryProblem::Cancelled ||
      status.problem == RegistryProblem::CannotJoin ||
      status.problem == RegistryProblem::UnsafeWine) {
    return text;
  }
  return QStringLiteral("%1（%2）").arg(text, ElideMiddle(Local(target.prefix), kShownPathLength));
}

RegistryGroup::RegistryGroup(GameRegistry& registry, PromptSounds& sounds, QWidget* parent)
    : QGroupBox(QStringLiteral("注册表恢复删除"), parent),
      registry_(registry),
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
  target_ = new QLabel(this);
  target_->setAccessibleName(kRegistryTargetName);
  grid->addWidget(target_, 3, 0, 1, 2);
  status_ = new QLabel(this);
  grid->addWidget(status_, 4, 0, 1, 2);
  showTarget();
}

void RegistryGroup::followGame(std::function<int32_t()> gamePid) {
  gamePid_ = std::move(gamePid);
  if (!follow_) {
    follow_ = new QTimer(this);
    connect(follow_, &QTimer::timeout, this, [this] {
      // A tick asks only for the process number; the registry is asked for a target again only
      // when that number differs from the one shown.
      if (gamePid_ && gamePid_() != shownPid_) showTarget();
    });
    follow_->start(kFollowMs);
  }
  showTarget();
}

// Shows the target and returns the very same one, so a click acts on the prefix the user sees
// named. Without a source from followGame() the process number is 0.
RegistryTarget RegistryGroup::showTarget() {
  shownPid_ = gamePid_ ? gamePid_() : 0;
  const RegistryTarget target = registry_.TargetFor(shownPid_);
  const QString text = RegistryTargetText(target);
  target_->setText(text);
  target_->setToolTip(Local(target.prefix));
  // The line is named for what it is; its text and the whole folder are its description.
  target_->setAccessibleDescription(
      text.isEmpty() ? QString() : text + QStringLiteral("\n") + Local(target.prefix));
  target_->setVisible(!text.isEmpty());
  return target;
}

bool RegistryGroup::busy() const {
  return worker_->pending() > 0;
}

void RegistryGroup::click(RegistryButton button) {
  // The buttons are disabled while an action runs; a call that comes anyway does nothing.
  if (busy()) return;
  // A watch left over from the last change would put its own text over this action's status.
  stopWatch();
  for (QPushButton* each : buttons_) each->setEnabled(false);
  status_->setText(kRegistryBusyText);
  // Where the game is now, not where it was a second ago.
  const RegistryTarget target = showTarget();
  // The changes are recorded on the worker's thread and handed to the journal on this one.
  auto changes = std::make_shared<std::vector<RegistryChange>>();
  // Both lambdas outlive this call, so they share `changes`: the first fills it, and the second
  // empties it only after the job is over.
  worker_->Submit(
      [job = JobOf(button), target, changes](GameRegistry& registry) {
        registry.UseTarget(target);
        RecordingRegistry recording(registry, *changes);
        return job(recording);
      },
      [this, target, changes, origin = ControlOrigin(buttons_[static_cast<size_t>(button)])](
          const RegistryStatus& status) {
        // Done whatever the status, so that changes recorded before a later step failed reach the
        // journal too.
        if (journal_ != nullptr) journal_->NoteRegistryChanges(origin, target, std::move(*changes));
        finish(status, target);
      });
}

// Ties the two both ways. The group keeps a plain pointer to the journal, and the journal's
// callback holds `this`, so neither may use the other once it is destroyed. The true returned
// means that the undo was handed to the worker, not that it succeeded; finish() shows that later.
void RegistryGroup::journalTo(WriteJournal& journal) {
  journal_ = &journal;
  journal.restoreRegistry = [this](const RegistryTarget& target, std::vector<RegistryChange> undo) {
    putBack(target, std::move(undo));
    return true;
  };
}

void RegistryGroup::putBack(const RegistryTarget& target, std::vector<RegistryChange> undo) {
  stopWatch();
  for (QPushButton* each : buttons_) each->setEnabled(false);
  status_->setText(kRegistryBusyText);
  // The prefix the change was made in, reached as it is reached now (the game may run in
  // another process, or inside a sandbox, by now).
  const RegistryTarget now = showTarget();
  // An equal prefix is reached the way it is reached today; with a different one the stored target
  // is used, as the old values belong to that prefix and not to the game attached now.
  const RegistryTarget where = now.prefix == target.prefix ? now : target;
  worker_->Submit(
      [where, undo = std::move(undo)](GameRegistry& registry) {
        registry.UseTarget(where);
        RegistryStatus first;
        for (const RegistryChange& change : undo) {
          // Goes straight to the registry, without a RecordingRegistry, so this group does not
          // note an undo as a new change.
          const RegistryStatus put =
              PutRegistryValue(registry, change.key, change.name, change.before);
          // The first failure is kept while the rest are still tried: if the second of three is
          // refused, the third is put back and the result is the refusal. Only a cancel ends the
          // loop early.
          if (first.ok() && !put.ok()) first = put;
          if (put.problem == RegistryProblem::Cancelled) break;
        }
        return first;
      },
      [this, where](const RegistryStatus& status) { finish(status, where); });
}

void RegistryGroup::finish(const RegistryStatus& status, const RegistryTarget& target) {
  for (QPushButton* each : buttons_) each->setEnabled(true);
  status_->setText(RegistryStatusText(status, target));
  status_->setToolTip(Local(target.prefix));
  const bool changed = status.ok() || status.problem == RegistryProblem::Missing;
  // Only a prefix taken from the game, with a known file, is watched; watchSave() then replaces
  // the status text set above.
  if (changed && target.origin == RegistryTarget::Origin::Game && !target.savedRegistry.empty()) {
    watchSave(target);
  }
  sounds_.PlayOn();
}

void RegistryGroup::watchSave(const RegistryTarget& target) {
  watched_ = target;
  // Taken after the change was made, so only a later write of the file counts. If no file is there
  // yet the stamp is 0, and its first appearance counts as the save.
  watchedStamp_ = SavedStamp(target.savedRegistry);
  watchStarted_ = Now();
  const auto show = [this](const QString& text) {
    // Reads watched_ when called, because the timer keeps the copy of this lambda from its first
    // use and serves later targets with it.
    status_->setText(
        QStringLiteral("%1（%2）").arg(text, ElideMiddle(Local(watched_.prefix), kShownPathLength)));
  };
  show(kRegistryWaitingText);
  if (!watch_) {
    watch_ = new QTimer(this);
    connect(watch_, &QTimer::timeout, this, [this, show] {
      const qint64 stamp = SavedStamp(watched_.savedRegistry);
      // Tested before the time limit, so a save found on the last tick still wins.
      if (stamp != 0 && stamp != watchedStamp_) {
        stopWatch();
        show(kRegistrySavedText);
      } else if (Now() - watchStarted_ >= saveWatchMs_) {
        stopWatch();
        show(kRegistryUnsavedText);
      }
    });
  }
  watch_->start(kWatchMs);
}

void RegistryGroup::stopWatch() {
  // No timer exists until the first watchSave(). watched_ is left as it is, because the timer's
  // callback still names its prefix after stopping.
  if (watch_) watch_->stop();
}

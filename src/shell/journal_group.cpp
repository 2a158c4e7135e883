#include "shell/journal_group.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "link/write_journal.h"
#include "shell/control_names.h"
#include "shell/journal_rows.h"
#include "shell/main_window.h"
#include "shell/message_presenter.h"

namespace {

constexpr int kIdRole = Qt::UserRole;

}  // namespace

JournalGroup::JournalGroup(WriteJournal& journal, MessagePresenter& messages, QWidget* parent)
    : QGroupBox(QStringLiteral("修改记录"), parent), journal_(journal), messages_(messages) {
  auto* layout = new QGridLayout(this);
  filter_ = new QLineEdit(this);
  layout->addWidget(LabelFor(QStringLiteral("筛选"), filter_), 0, 0);
  layout->addWidget(filter_, 0, 1, 1, 3);

  table_ = new QTableWidget(0, static_cast<int>(kJournalColumns.size()), this);
  table_->setHorizontalHeaderLabels(kJournalColumns);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  NameControl(table_, QStringLiteral("修改记录表"));
  layout->addWidget(table_, 1, 0, 1, 4);

  const struct {
    const char* caption;
    void (JournalGroup::*action)();
  } buttons[] = {{"撤销所选", &JournalGroup::restoreChosen},
                 {"全部恢复", &JournalGroup::restoreAll},
                 {"导出…", &JournalGroup::exportCsv}};
  int column = 0;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    connect(button, &QPushButton::clicked, this, b.action);
    layout->addWidget(button, 2, column++);
  }
  status_ = new QLabel(this);
  status_->setWordWrap(true);  // a long report wraps rather than widening the window
  NameControl(status_, QStringLiteral("修改记录状态"));
  layout->addWidget(status_, 3, 0, 1, 4);

  chooseExportFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出修改记录"),
                                        QStringLiteral("修改记录.csv"),
                                        QStringLiteral("CSV (*.csv)"));
  };
  connect(filter_, &QLineEdit::textChanged, this, [this] { refresh(); });
  journal_.changed = [this] { scheduleRefresh(); };
  journal_.countMoved = [this](uint64_t id) { showCount(id); };
  refresh();
}

JournalGroup::~JournalGroup() {
  journal_.changed = {};
  journal_.countMoved = {};
}

QPushButton* JournalGroup::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>()) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

void JournalGroup::showEvent(QShowEvent* event) {
  QGroupBox::showEvent(event);
  if (stale_) refresh();
}

void JournalGroup::scheduleRefresh() {
  // A hidden page is filled when it is shown; lock ticks change the journal twice a second.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  // Many writes of one action (a bulk walk) refill the table once.
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refresh();
  });
}

uint64_t JournalGroup::idAt(int row) const {
  const QTableWidgetItem* item = table_->item(row, 0);
  return item == nullptr ? 0 : item->data(kIdRole).toULongLong();
}

std::vector<uint64_t> JournalGroup::chosenIds() const {
  std::vector<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  std::sort(rows.begin(), rows.end());
  std::vector<uint64_t> ids;
  ids.reserve(rows.size());
  for (int row : rows) ids.push_back(idAt(row));
  return ids;
}

void JournalGroup::refresh() {
  stale_ = false;
  // What the user chose, the row with the focus and the row at the top of the view, as entries,
  // to be found again among the new rows.
  std::unordered_set<uint64_t> chosen;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    chosen.insert(idAt(index.row()));
  }
  const QModelIndex current = table_->currentIndex();
  const uint64_t currentId = current.isValid() ? idAt(current.row()) : 0;
  // A view scrolled to its top stays there, so that a new change shows; else it keeps showing
  // the entries it showed.
  const uint64_t topId = table_->verticalScrollBar()->value() > 0 ? idAt(table_->rowAt(0)) : 0;

  const std::vector<JournalRow> rows =
      JournalRows(journal_.entries(), filter_->text(), static_cast<size_t>(kShownRows));
  table_->setRowCount(static_cast<int>(rows.size()));
  rowOf_.clear();
  rowOf_.reserve(rows.size());
  QItemSelection selection;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const JournalRow& row = rows[static_cast<size_t>(r)];
    rowOf_[row.id] = r;
    for (int c = 0; c < row.columns.size(); ++c) {
      QTableWidgetItem* item = table_->item(r, c);
      if (item == nullptr) {
        item = new QTableWidgetItem;
        table_->setItem(r, c, item);
      }
      item->setText(row.columns[c]);
      item->setData(kIdRole, QVariant::fromValue<qulonglong>(row.id));
    }
    if (chosen.contains(row.id)) {
      // Neighbouring chosen rows make one range.
      const QModelIndex left = table_->model()->index(r, 0);
      if (!selection.isEmpty() && selection.last().bottom() == r - 1) {
        selection.last() = QItemSelectionRange(selection.last().topLeft(), left);
      } else {
        selection.select(left, left);
      }
    }
  }
  QItemSelectionModel* selectionModel = table_->selectionModel();
  selectionModel->select(selection,
                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const auto currentRow = rowOf_.find(currentId);
  selectionModel->setCurrentIndex(
      currentRow == rowOf_.end() ? QModelIndex()
                                 : table_->model()->index(currentRow->second, current.column()),
      QItemSelectionModel::NoUpdate);
  if (const auto top = rowOf_.find(topId); top != rowOf_.end()) {
    table_->scrollTo(table_->model()->index(top->second, 0), QAbstractItemView::PositionAtTop);
  }
}

void JournalGroup::showCount(uint64_t id) {
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  if (refreshPending_) return;  // the refill shows it
  const JournalEntry* entry = journal_.entry(id);
  if (entry == nullptr) return;
  const JournalRow row = JournalRowOf(*entry);
  const bool matches = JournalRowMatches(row, filter_->text());
  const auto shown = rowOf_.find(id);
  if (shown == rowOf_.end() || !matches) {
    // Its new count or value may have brought it under the filter or out of it.
    if (shown != rowOf_.end() || (matches && !filter_->text().isEmpty())) scheduleRefresh();
    return;
  }
  // Only the texts that changed (the time, the value after, the count) reach the view.
  for (int c = 0; c < row.columns.size(); ++c) {
    table_->item(shown->second, c)->setText(row.columns[c]);
  }
}

void JournalGroup::restoreChosen() {
  const std::vector<uint64_t> ids = chosenIds();
  if (ids.empty()) {
    status_->setText(QStringLiteral("请先在表中选择要撤销的修改"));
    return;
  }
  status_->setText(RestoreReportText(journal_.Restore(ids)));
  refresh();
}

uint64_t JournalGroup::entriesToRestoreAll() const {
  // Those of the game process attached now: the others are refused.
  if (journal_.process().pid == 0) return 0;
  return journal_.entriesToRestore();
}

void JournalGroup::restoreAll() {
  // Asked once, as it puts back every change of the game process at a click. With nothing of
  // the attached game to put back it only reports what it refuses.
  const uint64_t count = entriesToRestoreAll();
  if (count > 0 &&
      !messages_.Ask(QStringLiteral("全部恢复"),
                     QStringLiteral("将恢复本次游戏进程中的全部修改（%1条）？").arg(count))) {
    return;
  }
  status_->setText(RestoreReportText(journal_.RestoreAll()));
  refresh();
}

void JournalGroup::exportCsv() {
  const QString path = chooseExportFile ? chooseExportFile() : QString();
  if (path.isEmpty()) return;
  QFile file(path);
  const QByteArray csv = JournalCsv(journal_.entries());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(csv) != csv.size()) {
    status_->setText(QStringLiteral("无法写入 ") + path);
    return;
  }
  status_->setText(QStringLiteral("已导出到 ") + path);
}

JournalGroup* InstallJournalPage(MainWindow& window, WriteJournal& journal,
                                 MessagePresenter& messages) {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  auto* group = new JournalGroup(journal, messages, page);
  layout->addWidget(group, 0, 0);
  window.tabs()->addTab(page, QStringLiteral("修改记录"));
  return group;
}

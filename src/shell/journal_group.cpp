#include "shell/journal_group.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <vector>

#include "link/write_journal.h"
#include "shell/control_names.h"
#include "shell/journal_rows.h"
#include "shell/main_window.h"

namespace {

constexpr int kIdRole = Qt::UserRole;

}  // namespace

JournalGroup::JournalGroup(WriteJournal& journal, QWidget* parent)
    : QGroupBox(QStringLiteral("修改记录"), parent), journal_(journal) {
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
  NameControl(status_, QStringLiteral("修改记录状态"));
  layout->addWidget(status_, 3, 0, 1, 4);

  chooseExportFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出修改记录"),
                                        QStringLiteral("修改记录.csv"),
                                        QStringLiteral("CSV (*.csv)"));
  };
  connect(filter_, &QLineEdit::textChanged, this, [this] { refresh(); });
  journal_.changed = [this] { scheduleRefresh(); };
  refresh();
}

JournalGroup::~JournalGroup() {
  journal_.changed = {};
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

void JournalGroup::refresh() {
  stale_ = false;
  const std::vector<JournalRow> rows =
      JournalRows(journal_.entries(), filter_->text(), static_cast<size_t>(kShownRows));
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const JournalRow& row = rows[static_cast<size_t>(r)];
    for (int c = 0; c < row.columns.size(); ++c) {
      QTableWidgetItem* item = table_->item(r, c);
      if (item == nullptr) {
        item = new QTableWidgetItem;
        table_->setItem(r, c, item);
      }
      item->setText(row.columns[c]);
      item->setData(kIdRole, QVariant::fromValue<qulonglong>(row.id));
    }
  }
}

void JournalGroup::restoreChosen() {
  std::vector<uint64_t> ids;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    ids.push_back(index.data(kIdRole).toULongLong());
  }
  if (ids.empty()) {
    status_->setText(QStringLiteral("请先在表中选择要撤销的修改"));
    return;
  }
  status_->setText(RestoreReportText(journal_.Restore(ids)));
  refresh();
}

void JournalGroup::restoreAll() {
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

JournalGroup* InstallJournalPage(MainWindow& window, WriteJournal& journal) {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  auto* group = new JournalGroup(journal, page);
  layout->addWidget(group, 0, 0);
  window.tabs()->addTab(page, QStringLiteral("修改记录"));
  return group;
}

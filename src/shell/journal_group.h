#pragma once

#include <QGroupBox>
#include <QString>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class MainWindow;
class MessagePresenter;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class WriteJournal;

// The page "修改记录": the write journal as a table (newest first), a filter box, and the
// buttons "撤销所选" (restore the chosen entries), "全部恢复" (restore everything) and "导出…"
// (the journal as a UTF-8 CSV file). The rows and texts come from journal_rows.h; this group
// only shows them and runs the journal's restores.
//
// The chosen rows are entries, not row numbers: a change arriving while the page is open (a
// hotkey) and typing in the filter move the rows, and the same entries stay chosen, so that
// "撤销所选" undoes what the user picked. A lock's tick that only moves an entry's count changes
// that one row, not the table (48 locks tick twice a second).
class JournalGroup : public QGroupBox {
 public:
  static constexpr int kShownRows = 2000;  // the newest matching entries; the file has them all

  // "全部恢复" asks `messages` first.
  JournalGroup(WriteJournal& journal, MessagePresenter& messages, QWidget* parent = nullptr);
  ~JournalGroup() override;

  // Asks where to save the CSV file; an empty answer saves nothing. Tests replace it.
  std::function<QString()> chooseExportFile;

  QTableWidget* table() const { return table_; }
  QLineEdit* filterBox() const { return filter_; }
  QPushButton* button(const QString& caption) const;
  QLabel* statusLine() const { return status_; }

  // Fills the table from the journal now. The journal's changes schedule this by themselves
  // while the page is shown, and once when it is shown again otherwise.
  void refresh();
  // The entries of the chosen rows, by id, in row order.
  std::vector<uint64_t> chosenIds() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void scheduleRefresh();
  void showCount(uint64_t id);
  uint64_t idAt(int row) const;
  uint64_t entriesToRestoreAll() const;
  void restoreChosen();
  void restoreAll();
  void exportCsv();

  WriteJournal& journal_;
  MessagePresenter& messages_;
  std::unordered_map<uint64_t, int> rowOf_;  // the row showing each entry shown
  QLineEdit* filter_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* status_ = nullptr;
  bool refreshPending_ = false;
  bool stale_ = false;  // the journal changed while the page was hidden
};

// Adds the thirteenth tab "修改记录", after the twelve, holding the journal's group.
JournalGroup* InstallJournalPage(MainWindow& window, WriteJournal& journal,
                                 MessagePresenter& messages);

/*
 * Shows the main story points and side stories as two lists and writes the user's choice to the
 * game. Picking a story point writes it at once, while the find button goes the other way: it
 * reads the current point and selects its row without writing. Picking a side story only reads: it
 * fills the stage picker and shows the current stage, and a choice in the picker then writes. The
 * row numbers of lists and picker index the vectors kept here, so each pair must stay in the same
 * order.
 */
#include "pages/items/story_group.h"

#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "shell/catalog_list_model.h"
#include "shell/catalog_models.h"
#include "shell/control_names.h"

namespace {

// Copies the ids in row order. For side stories the id field is used as the number of stages, not
// as an identifier.
std::vector<int32_t> IdsOf(const CatalogListModel& model) {
  std::vector<int32_t> ids;
  for (const CatalogEntry& entry : model.entries()) ids.push_back(entry.id);
  return ids;
}

QListView* NewList(CatalogListModel* model, QWidget* parent) {
  auto* list = new QListView(parent);
  // The model must be set before the constructor connects to selectionModel(): setting a model
  // gives the view a new selection model, and connections to the old one would no longer report
  // choices.
  list->setModel(model);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return list;
}

}  // namespace

StoryGroup::StoryGroup(const EditorContext& context, const CatalogModels& catalogs,
                       QWidget* parent)
    : QGroupBox(QStringLiteral("主线支线剧情进度"), parent),
      context_(context),
      storyCodes_(IdsOf(*catalogs.storyPoints())),
      sideStoryStageCounts_(IdsOf(*catalogs.sideStories())) {
  auto* grid = new QGridLayout(this);

  storyList_ = NewList(catalogs.storyPoints(), this);
  QLabel* storyLabel = LabelFor(QStringLiteral("主线"), storyList_);
  findButton_ = new QPushButton(QStringLiteral("判断进度"), this);
  grid->addWidget(storyLabel, 0, 0);
  grid->addWidget(findButton_, 0, 1);
  grid->addWidget(storyList_, 1, 0, 1, 2);

  sideStoryList_ = NewList(catalogs.sideStories(), this);
  QLabel* sideLabel = LabelFor(QStringLiteral("支线进度"), sideStoryList_);
  stagePicker_ = new QComboBox(this);
  NameControl(stagePicker_, QStringLiteral("支线阶段"));
  grid->addWidget(sideLabel, 2, 0);
  grid->addWidget(stagePicker_, 2, 1);
  grid->addWidget(sideStoryList_, 3, 0, 1, 2);

  connect(storyList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { onStoryRowChosen(current.row()); });
  connect(sideStoryList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { onSideStoryChosen(current.row()); });
  // The signal `activated` comes from the user's choice only, so setting the picker's index from
  // code does not write a stage back to the game.
  connect(stagePicker_, &QComboBox::activated, this, [this](int entry) { onStageChosen(entry); });
  connect(findButton_, &QPushButton::clicked, this, [this] { findStoryPoint(); });
}

bool StoryGroup::attached() const {
  return context_.game.gamePid > 0;
}

// The view reports the row change while setCurrentIndex() is still running, so the flag covers
// exactly that call. Without it, showing the point just read would count as a choice and write it
// to the game again.
void StoryGroup::selectQuietly(QListView* list, int row) {
  quiet_ = true;
  list->setCurrentIndex(list->model()->index(row, 0));
  quiet_ = false;
}

void StoryGroup::onStoryRowChosen(int row) {
  // A row of -1 arrives when the list loses its current row.
  if (quiet_ || !attached() || row < 0 || row >= static_cast<int>(storyCodes_.size())) return;
  SetStoryPoint(context_.memory, context_.game, storyCodes_[row]);
  context_.sounds.PlayOn();
}

void StoryGroup::findStoryPoint() {
  if (!attached()) return;
  const int32_t point = ReadStoryPoint(context_.memory, context_.game);
  // A point that matches no row leaves the selection as it was.
  if (const auto row = FindStoryPointRow(point, storyCodes_)) selectQuietly(storyList_, *row);
  context_.sounds.PlayOn();
}

void StoryGroup::onSideStoryChosen(int row) {
  if (quiet_ || !attached() || row < 0 || row >= static_cast<int>(sideStoryStageCounts_.size())) {
    return;
  }
  // Remembered for onStageChosen(), which is told only the picker's entry and not which side story
  // it belongs to.
  shownSideStory_ = row;
  // Kept alongside the picker, entry for entry, so that the chosen index finds the full StageEntry
  // to write.
  stageEntries_ = StageEntries(row, sideStoryStageCounts_[row]);
  stagePicker_->clear();
  for (const StageEntry& entry : stageEntries_) {
    stagePicker_->addItem(QString::fromStdString(entry.label), entry.value);
  }
  // A stage that cannot be read shows no entry (and never the ending that -1 stands for).
  const std::optional<int32_t> stage = ReadSideStoryStage(context_.memory, context_.game, row);
  // Index -1 leaves the picker without a selection. It serves both a failed read and a stage that
  // matches none of the entries.
  stagePicker_->setCurrentIndex(
      stage ? StageEntryOf(row, *stage, stageEntries_).value_or(-1) : -1);
  context_.sounds.PlayOn();
}

void StoryGroup::onStageChosen(int entry) {
  // Until a side story has been chosen shownSideStory_ fails this test, so there is nothing to
  // write to.
  if (!attached() || shownSideStory_ < 0 || entry < 0 ||
      entry >= static_cast<int>(stageEntries_.size())) {
    return;
  }
  SetSideStoryStage(context_.memory, context_.game, shownSideStory_, stageEntries_[entry]);
  context_.sounds.PlayOn();
}

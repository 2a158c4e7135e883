#pragma once

#include <QGroupBox>
#include <vector>

#include "pages/items/story_rules.h"
#include "shell/editor_context.h"

class CatalogModels;
class QComboBox;
class QListView;
class QPushButton;

// The group "主线支线剧情进度": the main-story list sets the story point, "判断进度" finds the
// current point in it, the side-story list with its stage picker sets each side story's stage.
// Every action needs an attached game and ends with the on sound; selections the program makes
// itself ("判断进度", the picker rebuilt for a side story) write nothing.
class StoryGroup : public QGroupBox {
 public:
  StoryGroup(const EditorContext& context, const CatalogModels& catalogs,
             QWidget* parent = nullptr);

  QListView* storyList() const { return storyList_; }
  QListView* sideStoryList() const { return sideStoryList_; }
  QComboBox* stagePicker() const { return stagePicker_; }
  QPushButton* findButton() const { return findButton_; }

  // "判断进度": selects the row of the point the game is at, without writing it back.
  void findStoryPoint();

 private:
  bool attached() const;
  void onStoryRowChosen(int row);
  void onSideStoryChosen(int row);
  void onStageChosen(int entry);
  // Selects a row as the program's own choice: the selection handlers stay quiet.
  void selectQuietly(QListView* list, int row);

  EditorContext context_;
  std::vector<int32_t> storyCodes_;
  std::vector<int32_t> sideStoryStageCounts_;
  std::vector<StageEntry> stageEntries_;
  int shownSideStory_ = -1;
  bool quiet_ = false;

  QListView* storyList_ = nullptr;
  QListView* sideStoryList_ = nullptr;
  QComboBox* stagePicker_ = nullptr;
  QPushButton* findButton_ = nullptr;
};

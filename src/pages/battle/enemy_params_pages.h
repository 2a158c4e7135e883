#pragma once

class CatalogModels;
class EnemyEditGroup;
class EnemyListGroup;
class MainWindow;
struct EditorContext;

// The two groups of page 8 once they sit in the main window.
struct EnemyParamsPage {
  EnemyListGroup* list = nullptr;  // "敌人参数读取"
  EnemyEditGroup* edit = nullptr;  // "敌人参数修改"
};

// Puts the groups in place of their placeholders; the window owns them.
EnemyParamsPage InstallEnemyParamsGroups(MainWindow& window, const EditorContext& context,
                                         const CatalogModels& catalogs);

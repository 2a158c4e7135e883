/*
 * Creates page 8's two groups without a parent and hands both to the window. The editing group is
 * built first because the list group's constructor needs a reference to it.
 */
#include "pages/battle/enemy_params_pages.h"

#include "pages/battle/enemy_params_edit_group.h"
#include "pages/battle/enemy_params_list_group.h"
#include "shell/main_window.h"

EnemyParamsPage InstallEnemyParamsGroups(MainWindow& window, const EditorContext& context,
                                         const CatalogModels& catalogs) {
  EnemyParamsPage page;
  page.edit = new EnemyEditGroup(context, catalogs);
  page.list = new EnemyListGroup(context, catalogs, *page.edit);
  window.installGroup(QStringLiteral("敌人参数读取"), page.list);
  window.installGroup(QStringLiteral("敌人参数修改"), page.edit);
  return page;
}

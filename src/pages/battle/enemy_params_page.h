#pragma once

#include "pages/battle/enemy_params_fields.h"
#include "pages/battle/enemy_params_rules.h"
#include "shell/record_page.h"

class QComboBox;
class ValueBox;

// Page 8, "敌人参数", as a record page: the group "敌人参数读取" (the enemy kinds, at start-up the
// enemy model catalog's 167 rows and after "读取敌人名称" the 162 names the game stores; the name
// box of the kind last loaded, its record address and a search by name) and the group
// "敌人参数修改" (every other field of that record, each written back as soon as the user
// changes it; until the first load edits go to address 0 and fail in the game). Beyond the
// shared record page: the name box sits in the list group with controls of its own, the search
// compares the rows' GBK bytes, a rename renames the kind's row but never a member's, and
// "人物模型" shows the model catalog's entry of the chosen row, not the model id stored.
const RecordPageDescriptor& EnemyParamsDescriptor();

// The two groups of page 8 once they sit in the main window.
using EnemyParamsPage = InstalledRecordPage;

// The thirteen attribute boxes 等级 .. 土 (1..13) and the four magic selectors (1..4) of the
// edit group, in the numbering the page's other code uses; nullptr outside it.
ValueBox* EnemyAttributeBox(RecordEditGroup& edit, int index);
QComboBox* EnemyMagicSelector(RecordEditGroup& edit, int index);
// The name box of the list group.
ValueBox* EnemyNameBox(const RecordListGroup& list);

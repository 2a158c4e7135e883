#pragma once

#include "pages/items/item_params_rules.h"
#include "shell/record_page.h"

// The page "物品参数" as a record page: the group "物品参数读取" (the 408 items with their search,
// the button that reads the game's own names, the chosen item's name box and record address)
// and the group "物品参数修改" (every other field, each written back as soon as the user
// changes it). Beyond the shared record page it shows the parts only some item types have for
// those types, lists the "特殊" codes of the record's type, and points "物品模型" at the chosen
// row. Nothing is written before a record has been read.
const RecordPageDescriptor& ItemParamsDescriptor();

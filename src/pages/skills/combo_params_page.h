#pragma once

#include "pages/skills/combo_params_rules.h"
#include "shell/record_page.h"

// The page "合击参数" as a record page of one group, "合击参数读取": the ten combos (at first the
// names the skill catalog keeps for them), the button that reads the game's own names, the
// chosen combo's record address, and beside them every field of its record, each written the
// moment its control changes. The page has no search and no rename.
const RecordPageDescriptor& ComboParamsDescriptor();

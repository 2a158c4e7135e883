#pragma once

#include "pages/skills/skill_params_rules.h"
#include "shell/record_page.h"

// The page "技能参数" as a record page: the group "技能参数读取" (the 187 skills with their
// search, the button that reads the game's own names, the chosen skill's name, description and
// record address) and the group "技能参数修改" (every other field, each written the moment its
// control changes). The name is written only while a list row is chosen.
const RecordPageDescriptor& SkillParamsDescriptor();

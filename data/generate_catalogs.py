#!/usr/bin/env python3
"""Writes the nine catalog texts of data/catalogs/ once.

The committed files are the source of truth; this script records how they were made and can
rebuild them (`python3 data/generate_catalogs.py`). All content is our own neutral game data:
generic names by kind and made-up ids, unique wherever a row stands for a game table entry.

Every file is GBK text, one row per catalog row, each row ended by CR LF. Columns below are
1-based byte positions of the GBK text (a Chinese character is two bytes).
"""

from pathlib import Path

OUT = Path(__file__).resolve().parent / "catalogs"

CHINESE_NUMERALS = "一二三四五六七八九十"
FULL_WIDTH_BLANK = "\u3000"  # GBK A1 A1


def gbk(text):
    return text.encode("gbk")


def pad_bytes(text, width):
    """The text's GBK bytes padded with ASCII blanks to `width` bytes."""
    data = gbk(text)
    assert len(data) <= width, (text, width)
    return data + b" " * (width - len(data))


def write_catalog(name, rows, expected_count):
    assert len(rows) == expected_count, (name, len(rows))
    for row in rows:
        assert b"\r" not in row and b"\n" not in row, (name, row)
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / name).write_bytes(b"".join(row + b"\r\n" for row in rows))


# --- Items ---------------------------------------------------------------------------------
# Row r is the game's item record r, so rows follow the game's type order. Ids are five
# digits: the type number (1-12) in thousands plus a running number, zero-padded.

WEAPON_KINDS = [("枪", "长枪"), ("剑", "铁剑"), ("杖", "木杖"), ("刀", "钢刀"),
                ("弓", "短弓"), ("轮", "飞轮"), ("镰", "弯镰")]
WEAPONS_PER_KIND = 8


def item_rows():
    """(id, name, description, model name) for the 408 items in game order."""
    items = []

    def add(type_number, count, name, model, describe):
        for n in range(1, count + 1):
            items.append((type_number * 1000 + n, f"{name}{n}", describe(n), f"{model}模型{n}"))

    vitals = ["精", "气", "神"]
    add(1, 40, "回复药", "药瓶", lambda n: f"服用后恢复{vitals[n % 3]}的药。$"
        + (f"{vitals[n % 3]}+{n * 5}%" if n % 4 == 0 else f"{vitals[n % 3]}+{n * 40}"))
    add(2, 20, "暗器", "暗器", lambda n: f"投向敌人的暗器。$精-{n * 30}")
    add(3, 30, "仙宝", "宝物", lambda n: f"蕴含灵力的宝物。$神+{n * 20} 气+{n * 3}%")
    add(4, 20, "古董", "古董", lambda n: "可以换钱的古董。")
    add(5, 25, "矿石", "矿石", lambda n: f"锻造用的矿石。${'水火风雷土'[n % 5]}+{n}")
    add(6, 45, "剧情物品", "杂物", lambda n: "剧情中用到的物品。")
    add(7, 40, "护甲", "护甲", lambda n: f"穿在身上的护甲。$防+{n * 3}")
    add(8, 30, "头饰", "头饰", lambda n: f"戴在头上的护具。$防+{n * 2} 运+{n}")
    add(9, 30, "鞋子", "鞋子", lambda n: f"穿在脚上的鞋子。$速+{n * 2}")
    add(10, 40, "饰品", "饰品", lambda n: f"随身佩戴的饰品。$运+{n}%")
    for kind_index, (kind, name) in enumerate(WEAPON_KINDS, start=1):
        for n in range(1, WEAPONS_PER_KIND + 1):
            items.append((11000 + kind_index * 100 + n, f"{name}{n}",
                          f"常见的{kind}类武器。$武+{n * 12} 速-{n}", f"{name}模型{n}"))
    add(12, 32, "尸块", "尸块", lambda n: f"怪物留下的尸块，可用于合成。$气+{n * 10}")
    assert len(items) == 408
    return items


def item_catalog(items):
    # Columns 1-5 the id, blanks to column 10, the name from column 11 padded with blanks
    # through column 24, the description from column 25 ("$" and an attribute summary in
    # most rows). The program reads the name from columns 10-23, so a name holds at most 13
    # bytes and column 24 stays blank. The last row is the no-item row with id 0.
    assert all(len(gbk(name)) <= 13 for _, name, _, _ in items)
    rows = [f"{item_id:05d}".encode() + b" " * 5 + pad_bytes(name, 14) + gbk(description)
            for item_id, name, description, _ in items]
    rows.append(b"00000" + b" " * 5 + pad_bytes("无", 14) + gbk("不放任何物品。"))
    return rows


def item_model_catalog(items):
    # Columns 1-9 the nine-digit model number, blanks through column 13, the model name
    # (at most 10 bytes) from column 14. Row r is item row r's model.
    rows = []
    for item_id, _, _, model_name in items:
        model = 100_000_001 + item_id * 1000
        assert len(gbk(model_name)) <= 10
        rows.append(f"{model:09d}".encode() + b" " * 4 + gbk(model_name))
    return rows


# --- Skills --------------------------------------------------------------------------------
# Row k (0-186) is the game's skill record k. Ids are four digits: the kind in hundreds plus
# a running number. Rows 0-158 are what a member's special set and an enemy's spell may hold.

ORDINARY_SKILLS = [  # (name, id base, count)
    ("绝技", 100, 30),
    ("水术", 1100, 20), ("火术", 1200, 20), ("雷术", 1300, 20), ("风术", 1400, 20),
    ("土术", 1500, 20),
    ("奇术", 2100, 29),
    ("双系术", 3100, 28),
]
# Row 134 is the one skill a member's flag may not be switched on for; its remark says so.
SKILL_REMARKS = {134: "（勿开启）"}
SKILL_REMARKS.update({row: "（敌方专用）" for row in range(152, 159)})
COMBO_REMARK = "（合击技）"


def skill_entries():
    """(id, name, remark) for the 222 rows."""
    entries = []
    for name, base, count in ORDINARY_SKILLS:
        entries += [(base + n, f"{name}{n}", "") for n in range(1, count + 1)]
    assert len(entries) == 187
    entries = [(i, n, SKILL_REMARKS.get(row, "")) for row, (i, n, _) in enumerate(entries)]
    entries.append((0, "无", ""))  # row 187: no skill
    entries += [(9000 + n, f"魔剑技{n}", "") for n in range(1, 25)]  # rows 188-211
    entries += [(9500 + n, f"合击{n}", COMBO_REMARK) for n in range(1, 11)]  # rows 212-221
    assert len(entries) == 222
    ids = [i for i, _, _ in entries]
    assert len(set(ids)) == len(ids)
    return entries


def skill_row(skill_id, name, remark):
    # Columns 1-4 the id, two blanks, the name (at most 10 bytes, the game's limit) in
    # columns 7-18, a remark from column 19 where there is one.
    assert len(gbk(name)) <= 10
    row = f"{skill_id:04d}".encode() + b"  "
    return row + (pad_bytes(name, 12) + gbk(remark) if remark else gbk(name))


# --- Enemies and monsters ------------------------------------------------------------------
# The enemy table's first five records are the party members (model id 0000000); the other
# kinds are grouped by race. The last five rows are boss models that have no table record.

ENEMY_KINDS = [("妖兽", 2, 40), ("鬼魂", 5, 30), ("魔物", 6, 30), ("山贼", 1, 20),
               ("仙灵", 3, 20), ("神将", 4, 17), ("头目", 7, 5)]


def enemy_entries():
    entries = [(0, f"队员{n}") for n in range(1, 6)]
    for name, race, count in ENEMY_KINDS:
        entries += [(race * 1_000_000 + 10_000 + n * 100, f"{name}{n}")
                    for n in range(1, count + 1)]
    assert len(entries) == 167
    models = [m for m, _ in entries[5:]]
    assert len(set(models)) == len(models)
    return entries


def enemy_model_catalog(entries):
    # Columns 1-7 the model id, four blanks, the name from column 12.
    return [f"{model:07d}".encode() + b" " * 4 + gbk(name) for model, name in entries]


def monster_catalog(entries):
    # The monster register knows every kind that is not a party member. Columns 1-8 the
    # three- or four-digit monster id padded with blanks, the name from column 9.
    rows = []
    for index, (_, name) in enumerate(entries[5:]):
        monster_id = 101 + index * 6
        rows.append(pad_bytes(str(monster_id), 8) + gbk(name))
    return rows


# --- Story ---------------------------------------------------------------------------------

def story_point_catalog():
    # Columns 1-6 the story code, blanks, the description from column 10. Codes ascend; the
    # game's start is code 0.
    points = [(0, "游戏开始")]
    for chapter in range(1, 16):
        points += [(chapter * 10_000 + step * 100, f"第{chapter}章 进度{step}")
                   for step in range(1, 10)]
    codes = [c for c, _ in points]
    assert codes == sorted(codes) and len(set(codes)) == len(codes)
    return [f"{code:06d}".encode() + b"   " + gbk(text) for code, text in points]


def side_story_stages(index):
    # Side stories 0 and 1 have one stage and an ending each; the rest one to five stages.
    if index < 2:
        return 1
    if index == 2:
        return 3
    return index * 7 % 5 + 1


def side_story_catalog():
    # Column 1 the number of stages, the description from column 2.
    rows = []
    for index in range(52):
        stages = side_story_stages(index)
        rows.append(str(stages).encode() + gbk(f"支线剧情{index + 1}（{stages}段）"))
    return rows


# --- World places --------------------------------------------------------------------------

PLACE_KINDS = [("城镇", 6), ("村庄", 6), ("山洞", 5), ("森林", 4), ("神殿", 3), ("港", 3),
               ("古代遗迹", 4), ("高山峰", 3), ("湖泊", 2), ("岛屿", 2)]


def world_place_catalog():
    # Exactly ten bytes per row: the place name padded with full-width blanks.
    rows = []
    for kind, count in PLACE_KINDS:
        for n in range(count):
            name = kind + CHINESE_NUMERALS[n]
            blanks = (10 - len(gbk(name))) // 2
            row = gbk(name + FULL_WIDTH_BLANK * blanks)
            assert len(row) == 10
            rows.append(row)
    return rows


def main():
    items = item_rows()
    skills = skill_entries()
    enemies = enemy_entries()
    write_catalog("item_catalog.txt", item_catalog(items), 409)
    write_catalog("item_model_catalog.txt", item_model_catalog(items), 408)
    write_catalog("skill_catalog.txt", [skill_row(*s) for s in skills], 222)
    write_catalog("skill_list_catalog.txt", [skill_row(i, n, "") for i, n, _ in skills[:187]],
                  187)
    write_catalog("enemy_model_catalog.txt", enemy_model_catalog(enemies), 167)
    write_catalog("story_point_catalog.txt", story_point_catalog(), 136)
    write_catalog("side_story_catalog.txt", side_story_catalog(), 52)
    write_catalog("world_place_catalog.txt", world_place_catalog(), 38)
    write_catalog("monster_catalog.txt", monster_catalog(enemies), 162)


if __name__ == "__main__":
    main()

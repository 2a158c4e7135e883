#pragma once

#include <QString>
#include <span>

#include "link/hotkey_table_entries.h"

class QPlainTextEdit;

// The two reading pages, "简易攻略" and "修改说明": one scrolling text box each, filled once
// when the window is built, with no actions.

// One line per hotkey, in table order: the key combination, the page it acts on and the
// control whose click it runs.
QString HotkeyListText(std::span<const HotkeyTableEntry> hotkeys);

// The notes, with the hotkey list made from `hotkeys` in its place, so that the list can
// never drift from what the keys do.
QString NotesText(std::span<const HotkeyTableEntry> hotkeys);

// The guide to using the editor through a playthrough.
QString GuideText();

// Shows `text` in `box` read-only, in a Chinese font of 19-pixel characters, named `name`.
void ShowReadingText(QPlainTextEdit* box, const QString& name, const QString& text);

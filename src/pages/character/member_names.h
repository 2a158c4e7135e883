#pragma once

#include <QString>

// The editor's own names for the five member slots and the companion. They are neutral names of
// our choosing, not the game's; every selector, button and caption that names a member takes its
// text from here so that a name changes in one place only.
inline constexpr int kNamedMemberCount = 5;

// The name of member slot 0..4 (members 1 to 5); empty for any other slot.
QString MemberName(int slot);
// The companion, who has a favour value of its own but no member slot.
QString CompanionName();

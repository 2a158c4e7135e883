#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

// The one conversion from a box's decimal text to the 32-bit value written to the game.
// The text may start with ASCII blanks; then an optional sign, digits with an optional
// fraction and an optional exponent ("1e3" is 1000). Whatever follows the number is ignored
// ("12abc" gives 12, "0509" gives 509). The value is truncated toward zero ("-0.9" gives 0)
// and held at the 32-bit limits instead of wrapping ("99999999999" gives 2147483647).
// Text that does not start with a number ("", "abc", "-", ".") gives 0.
int32_t BoxNumber(std::string_view text);
int32_t BoxNumber(const QString& text);

// The same number without the truncation, for boxes that hold a float (coordinates): "12.7"
// gives 12.7f. Held at the float limits instead of becoming infinite; text that does not
// start with a number gives 0.
float BoxFloatNumber(std::string_view text);
float BoxFloatNumber(const QString& text);

// A float as a box shows it: the shortest decimal text that BoxFloatNumber reads back as the
// very same float ("123456.7", "12.7", "1e+20"), so a shown value copied and written back is
// not rounded on the way.
QString ShortestFloatText(float value);

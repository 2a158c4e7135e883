#include "shell/box_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view s, size_t at) {
  while (at < s.size() && IsDigit(s[at])) ++at;
  return at;
}

// The number at the start of the text, as a double (infinite when it is too large for one).
double BoxDecimal(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  // Longest prefix of the form digits[.digits][e[sign]digits] with at least one digit.
  const size_t start = at;
  size_t end = SkipDigits(text, at);
  size_t digits = end - start;
  if (end < text.size() && text[end] == '.') {
    const size_t fraction_end = SkipDigits(text, end + 1);
    digits += fraction_end - end - 1;
    end = fraction_end;
  }
  if (digits == 0) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t exponent_end = SkipDigits(text, exponent);
    if (exponent_end > exponent) end = exponent_end;
  }

  double magnitude = 0;
  const auto [ptr, error] = std::from_chars(text.data() + start, text.data() + end, magnitude);
  (void)ptr;
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: the exponent's sign tells which.
    const bool tiny = text.substr(start, end - start).find("e-") != std::string_view::npos ||
                      text.substr(start, end - start).find("E-") != std::string_view::npos;
    magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

int32_t BoxNumber(std::string_view text) {
  const double value = std::trunc(BoxDecimal(text));
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);
}

int32_t BoxNumber(const QString& text) {
  // Only ASCII takes part in a number; anything else ends it, as any other character would.
  const QByteArray latin = text.toLatin1();
  return BoxNumber(std::string_view(latin.constData(), static_cast<size_t>(latin.size())));
}

float BoxFloatNumber(std::string_view text) {
  constexpr double kMost = std::numeric_limits<float>::max();
  const double value = BoxDecimal(text);
  if (value >= kMost) return std::numeric_limits<float>::max();
  if (value <= -kMost) return std::numeric_limits<float>::lowest();
  return static_cast<float>(value);
}

float BoxFloatNumber(const QString& text) {
  const QByteArray latin = text.toLatin1();
  return BoxFloatNumber(std::string_view(latin.constData(), static_cast<size_t>(latin.size())));
}

QString ShortestFloatText(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return QStringLiteral("0");
  return QString::fromLatin1(text, static_cast<qsizetype>(end - text));
}

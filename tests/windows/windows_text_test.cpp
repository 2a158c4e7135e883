// The Windows build's own text conversions: the iconv of code page 936 it carries (the C library
// there has none) and the command line a started program splits into its arguments.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "link/os/windows/windows_command_line.h"

namespace {

// The outcome of one iconv call. On a failure, consumed is also the offset of the input character
// that stopped the conversion.
struct Conversion {
  std::string produced;
  size_t consumed = 0;
  int error = 0;  // 0: all converted
};

// Makes a single iconv call with exactly room bytes of output, so a small room provokes E2BIG.
// Both counts come from what iconv leaves over: 4 input bytes with 2 left means 2 consumed.
Conversion Convert(const char* to, const char* from, const std::string& input, size_t room) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // iconv takes a pointer to non-const input, hence the copy.
  std::string in = input;
  std::string out(room, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  errno = 0;
  const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  Conversion c;
  // Only -1 means failure; other results count irreversible conversions. errno is read here,
  // before iconv_close could change it.
  c.error = result == static_cast<size_t>(-1) ? errno : 0;
  c.consumed = in.size() - srcLeft;
  c.produced = out.substr(0, room - dstLeft);
  iconv_close(cd);
  return c;
}

// 你好 in GBK and in UTF-8.
const std::string kGbk = "\xC4\xE3\xBA\xC3";
// Three bytes a character against two in GBK: with the 7 bytes of ", V1.04" the inputs below are
// 13 and 11 bytes long.
const std::string kUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";

TEST(WindowsIconvTest, ConvertsAsFarAsItCanAndFailsAsIconvDoes) {
  struct Case {
    const char* what;
    const char* to;
    const char* from;
    std::string input;
    size_t room;
    Conversion expected;
  };
  // A failure must keep everything converted before the offending character and consume nothing of
  // that character. With room 4, the first character takes 3 bytes and the second no longer fits,
  // so 2 GBK bytes are consumed. "a\xFF" "b" is split because the hex escape would otherwise
  // swallow the b.
  const Case cases[] = {
      {"GBK round trip there", "UTF-8", "CP936", kGbk + ", V1.04", 64, {kUtf8 + ", V1.04", 11, 0}},
      {"and back", "CP936", "UTF-8", kUtf8 + ", V1.04", 64, {kGbk + ", V1.04", 13, 0}},
      {"empty", "UTF-8", "CP936", "", 8, {"", 0, 0}},
      {"0xFF is no GBK byte", "UTF-8", "CP936", "a\xFF" "b", 8, {"a", 1, EILSEQ}},
      {"a bad second byte", "UTF-8", "CP936", "a\x81\x20", 8, {"a", 1, EILSEQ}},
      {"half a GBK character at the end", "UTF-8", "CP936", "a" + kGbk.substr(0, 3), 16,
       {"a\xE4\xBD\xA0", 3, EINVAL}},
      {"no room for the next character", "UTF-8", "CP936", kGbk, 4, {"\xE4\xBD\xA0", 2, E2BIG}},
      {"no room at all", "UTF-8", "CP936", kGbk, 0, {"", 0, E2BIG}},
      {"a stray continuation byte", "CP936", "UTF-8", "a\x80", 8, {"a", 1, EILSEQ}},
      {"an overlong form", "CP936", "UTF-8", "\xE0\x80\xAF", 8, {"", 0, EILSEQ}},
      {"a surrogate", "CP936", "UTF-8", "\xED\xA0\x80", 8, {"", 0, EILSEQ}},
      {"outside the basic plane", "CP936", "UTF-8", "x\xF0\x9F\x98\x80", 8, {"x", 1, EILSEQ}},
      {"half a UTF-8 character at the end", "CP936", "UTF-8", "x" + kUtf8.substr(0, 5), 8,
       {"x\xC4\xE3", 4, EINVAL}},
      {"no room for the second character", "CP936", "UTF-8", kUtf8, 3, {"\xC4\xE3", 3, E2BIG}},
  };
  for (const Case& c : cases) {
    const Conversion got = Convert(c.to, c.from, c.input, c.room);
    EXPECT_EQ(got.produced, c.expected.produced) << c.what;
    EXPECT_EQ(got.consumed, c.expected.consumed) << c.what;
    EXPECT_EQ(got.error, c.expected.error) << c.what;
  }
  // Only the two conversions the program uses exist.
  errno = 0;
  EXPECT_EQ(iconv_open("UTF-16", "CP936"), reinterpret_cast<iconv_t>(-1));
  EXPECT_EQ(errno, EINVAL);
}

TEST(WindowsCommandLineTest, AnArgumentIsQuotedOnlyAsMuchAsItNeeds) {
  struct Case {
    std::wstring argument;
    std::wstring quoted;
  };
  // A space, a tab, a quote or an empty argument calls for quotes; a backslash alone does not.
  // Backslashes are doubled only in front of a quote, so those inside D:\My Games\vtr3 stay
  // single.
  const Case cases[] = {
      {L"Game.exe", L"Game.exe"},
      {L"", L"\"\""},
      {L"D:\\My Games\\vtr3", L"\"D:\\My Games\\vtr3\""},
      {L"D:\\vtr3\\", L"D:\\vtr3\\"},                      // no quote follows: stays
      {L"D:\\My Games\\", L"\"D:\\My Games\\\\\""},         // doubled before the closing quote
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},                     // a\"b: the backslash doubled, quote escaped
      {L"tab\there", L"\"tab\there\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedArgument(c.argument), c.quoted);
}

// Joins with CommandLineOf and splits with ArgumentsOf, so the two must agree on quoting, on empty
// arguments and on text outside ASCII.
TEST(WindowsCommandLineTest, TheStartedProgramSplitsTheLineBackIntoTheSameArguments) {
  const std::vector<std::vector<std::string>> commands = {
      {"Game.exe"},
      {"D:\\游戏\\game.exe", "-x"},
      {"prog", "", "a b", "", "end"},
      {"prog", "C:\\dir\\", "C:\\my dir\\", "\\\\server\\share\\"},
      {"prog", "\"", "\\\"", "a\\\\\"b\\", "\"quoted\""},
      {"prog", "tab\tand space", "trailing\\\\"},
  };
  // The last argument labels a failure, so no command may be empty.
  for (const auto& command : commands) {
    EXPECT_EQ(ArgumentsOf(CommandLineOf(command).c_str()), command) << command.back();
  }
}

}  // namespace

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows hands a program one command line, which the started program's C runtime splits into
// arguments: blanks and tabs part them, a pair of quotes holds blanks, 2n backslashes before a
// quote stand for n and open or close the quotes, 2n + 1 stand for n and a literal quote, and
// backslashes before anything else are themselves.

// One argument written so that the C runtime splits it back unchanged: bare when it holds no
// blank, tab or quote and is not empty, else quoted with the backslashes before a quote doubled.
std::wstring QuotedArgument(std::wstring_view argument);

// The command line of a command given as UTF-8 arguments.
std::wstring CommandLineOf(const std::vector<std::string>& arguments);

// The arguments of a command line, split as the system splits it (CommandLineToArgvW), as UTF-8;
// the first is the program. Empty when the line cannot be split.
std::vector<std::string> ArgumentsOf(const wchar_t* commandLine);

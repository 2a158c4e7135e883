#include "link/os/windows/windows_command_line.h"

#include <windows.h>

#include "link/os/windows/windows_text.h"

// shell32's splitter, declared here as the system documents it (the program's own declaration;
// the lean Windows header leaves shell32 out).
extern "C" __declspec(dllimport) wchar_t** __stdcall CommandLineToArgvW(const wchar_t* commandLine,
                                                                         int* count);

std::wstring QuotedArgument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Before the closing quote every backslash is doubled, or the last would open a literal quote.
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring CommandLineOf(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line.push_back(L' ');
    line += QuotedArgument(WideFromUtf8(arguments[i]));
  }
  return line;
}

std::vector<std::string> ArgumentsOf(const wchar_t* commandLine) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** split = CommandLineToArgvW(commandLine, &count);
  if (split == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(split[i]));
  LocalFree(split);
  return arguments;
}

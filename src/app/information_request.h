#pragma once

#include <cstdio>
#include <optional>
#include <string>

// `vantaru_editor --version` and `vantaru_editor --help` answer on standard output and end
// before any window, display or game is touched. Only the first argument asks: anything after
// the program's name is otherwise the command the editor launches (`vantaru_editor [--] COMMAND
// [ARGS...]`), so `vantaru_editor -- --help` launches a program named `--help`, and `wine
// --version` after the program's name is Wine's option, not ours.
enum class InformationRequest { None, Version, Help };

InformationRequest InformationRequestOf(int argc, const char* const* argv);

// "vantaru_editor <version>": the project's version, the one the packages carry in their names.
std::string VersionText();
// The usage in Chinese, then in English.
std::string HelpText();

// Prints what the command line asks for to `out` and gives the exit code; none when the command
// line asks for the editor itself.
std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::FILE* out);

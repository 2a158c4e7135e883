#!/usr/bin/env bash
# Prints the program's version: the project version in the top CMakeLists.txt, the one place it
# is written. The packaging scripts name their packages with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(vantaru_editor VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "version.sh: no 'project(vantaru_editor VERSION ...)' in CMakeLists.txt" >&2; exit 1; }
echo "$version"

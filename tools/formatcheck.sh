#!/usr/bin/env bash
# Lists the C and C++ files of src/, modules/, tests/ and bench/ that differ from the root
# .clang-format; fails when any does. Usage: tools/formatcheck.sh [clang-format program]
set -euo pipefail
cd "$(dirname "$0")/.."
format=${1:-clang-format-14}
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'modules/*.cpp' 'modules/*.h' 'modules/*.c' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
differ=()
for f in "${files[@]}"; do
  "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf 'Not in the project format (run %s -i on it):\n' "$format"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
echo "${#files[@]} files in the project format"

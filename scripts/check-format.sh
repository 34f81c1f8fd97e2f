#!/usr/bin/env bash
# check-format.sh: every C++ file that git tracks is as clang-format (.clang-format) writes it.
# Lists the files that are not, and fails then; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "skip: no clang-format"; exit 77; }
# Other major versions format some lines otherwise: the tree is written by Debian 12's.
case "$(clang-format --version)" in
  *" version 14."*) ;;
  *) echo "skip: the style is clang-format 14's, not $(clang-format --version)"; exit 77 ;;
esac
git rev-parse --git-dir >/dev/null 2>&1 || { echo "skip: not a git checkout"; exit 77; }
unformatted=()
while IFS= read -r -d '' file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'not as clang-format writes it: %s\n' "${unformatted[@]}"
  exit 1
fi
echo "every C++ file is as clang-format writes it"

#!/usr/bin/env bash
# Builds one fuzz target as a libFuzzer program with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, build tree build/fuzz) and runs it from its seeds with its dictionary:
#   scripts/fuzz.sh TARGET [SECONDS]    for the given number of seconds (default 60)
#   scripts/fuzz.sh TARGET --runs N     for N runs of the target
# TARGET names fuzz/TARGET_fuzz.cpp: settings_text, settings_file, command_line or program_options.
# Needs clang++ and its fuzzer run-time (Debian: clang, libclang-rt-14-dev or the version's own).
# The corpus grows in $CORVANTIS_FUZZ_DIR (default: build/fuzz/work/TARGET); a failing input is
# kept there as crash-* (or leak-*, timeout-*) and the script exits non-zero.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
usage() {
    echo "usage: $0 TARGET [SECONDS | --runs N]; targets:" \
        $(cd "$repo/fuzz" && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//') >&2
    exit 2
}
number() { case "$1" in '' | *[!0-9]*) return 1 ;; esac; }

target="${1:-}"
[ -n "$target" ] && [ -f "$repo/fuzz/${target}_fuzz.cpp" ] || usage
if [ "${2:-}" = --runs ]; then
    number "${3:-}" || usage
    limit=(-runs="$3")
    told="$3 runs"
else
    seconds="${2:-60}"
    number "$seconds" || usage
    limit=(-max_total_time="$seconds")
    told="$seconds s"
fi

cxx="${CXX_FUZZ:-clang++}"
cc="${CC_FUZZ:-clang}"
if ! command -v "$cxx" >/dev/null || ! command -v "$cc" >/dev/null; then
    echo "$0: $cc or $cxx not found (apt-get install clang libclang-rt-dev)" >&2
    exit 1
fi

build="$repo/build/fuzz"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCORVANTIS_SANITIZE=ON -DCORVANTIS_FUZZ=ON >/dev/null
cmake --build "$build" -j "${CORVANTIS_JOBS:-$(nproc)}" --target "fuzz_$target"

work="${CORVANTIS_FUZZ_DIR:-$build/work/$target}"
mkdir -p "$work/corpus"
echo "fuzzing $target for $told in $work"
# New inputs go to the first folder; the seeds are only read.
"$build/fuzz/fuzz_$target" "${limit[@]}" -dict="$repo/fuzz/$target.dict" -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$repo/fuzz/seeds/$target"

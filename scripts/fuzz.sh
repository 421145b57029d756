#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang in a build directory of
# their own and runs each one for a fixed time on a copy of its seed corpus.
#   scripts/fuzz.sh [seconds per harness] [build dir] [harness name...]
# Defaults: 5 seconds, build-fuzz, every harness. Stops at the first harness
# that crashes or breaks a check, with its output and the input that did it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
dir=${2:-$top/build-fuzz}
shift $(( $# < 2 ? $# : 2 ))

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
CCACHE_BASEDIR="$top" cmake --build "$dir" --target qv_fuzzers -j "$(nproc)" >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for bin in "$dir"/fuzz/fuzz_*; do names+=("${bin##*/fuzz_}"); done
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for name in "${names[@]}"; do
  corpus="$scratch/$name"
  mkdir -p "$corpus" "$scratch/crash-$name"
  [ -d "$top/fuzz/corpus/$name" ] && cp -r "$top/fuzz/corpus/$name/." "$corpus/"
  log="$scratch/$name.log"
  if "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/crash-$name/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ${runs:-?} inputs in ${seconds}s, no crash"
  else
    echo "fuzz_$name: FAILED"
    tail -n 40 "$log"
    for f in "$scratch/crash-$name"/*; do
      [ -e "$f" ] && { echo "input (base64):"; base64 "$f" | head -c 4000; echo; }
    done
    failed=1
  fi
done
exit $failed

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build"
# Fuzz smoke: every parser harness for a few seconds (a clang build of its own).
"$top/scripts/fuzz.sh" "${QV_FUZZ_SECONDS:-5}" "$top/build-fuzz"
cd "$top/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300

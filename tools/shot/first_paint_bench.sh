#!/usr/bin/env bash
# Start-up of the main window against an empty Qt window, on one X server.
# Each run is a fresh process that ends right after its first paint.
#   tools/shot/first_paint_bench.sh <build-dir> [runs]
# Prints per program the median and range of: wall time from spawn to exit,
# time from exec to first paint, and resident memory at first paint.
set -euo pipefail
build=${1:?build directory}
runs=${2:-20}
shot="$build/tools/shot/quorvane-shot"
empty="$build/tools/shot/quorvane-empty-window"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

once() {  # name command...
  local name=$1; shift
  rm -rf "$work/prog"; mkdir "$work/prog"
  local t0 t1 line
  t0=$(date +%s%N)
  line=$("$@" 2>/dev/null | grep '^first_paint')
  t1=$(date +%s%N)
  echo "wall_ms=$(( (t1 - t0) / 1000000 )) $line" >>"$work/$name"
}

summary() {  # name
  python3 - "$work/$1" "$1" <<'PY'
import re, statistics, sys
rows = [dict(re.findall(r"(\w+)=([\d.]+)", l)) for l in open(sys.argv[1]) if l.strip()]
def col(k): return sorted(float(r[k]) for r in rows)
out = [sys.argv[2]]
for k, unit in (("wall_ms", "ms"), ("since_exec_ms", "ms"), ("rss_kb", "kB")):
    v = col(k)
    out.append("%s median %.0f %s (%.0f..%.0f)" % (k, statistics.median(v), unit, v[0], v[-1]))
print("  ".join(out))
PY
}

# Warm the file cache once; then the programs take turns, so that the load
# of the machine falls on all of them alike.
"$empty" >/dev/null 2>&1 || true
"$shot" --first-paint "$work" >/dev/null 2>&1 || true
for _ in $(seq "$runs"); do
  once empty "$empty"
  once empty-with-label "$empty" --label
  once quorvane "$shot" --first-paint "$work/prog"
done
summary empty
summary empty-with-label
summary quorvane

#!/usr/bin/env bash
# Start-up of the main window against an empty Qt window, on one X server.
# Each run is a fresh process that ends right after its first paint.
#   tools/shot/first_paint_bench.sh <build-dir> [runs]
# Prints per program the median and quartiles of: time from spawn to first
# paint (shell clock before the spawn against the program's clock at the
# paint), processor time of the process up to then, and resident memory at
# first paint. "quorvane-first" starts in an empty program directory every
# run; "quorvane" starts in one that earlier runs filled, as users start it.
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
  local t0 line
  t0=$(date +%s%N)
  line=$("$@" 2>/dev/null | grep '^first_paint') || return 0
  echo "$t0 $line" >>"$work/$name"
}

summary() {  # name
  python3 - "$work/$1" "$1" <<'PY'
import re, statistics, sys
rows = []
for line in open(sys.argv[1]):
    t0, rest = line.split(" ", 1)
    r = {k: float(v) for k, v in re.findall(r"(\w+)=([\d.]+)", rest)}
    r["spawn_to_paint_ms"] = (r["unix_ns"] - float(t0)) / 1e6
    rows.append(r)
out = ["%-16s" % sys.argv[2]]
for k, unit in (("spawn_to_paint_ms", "ms"), ("cpu_ms", "ms"), ("rss_kb", "kB")):
    v = sorted(r[k] for r in rows)
    q = statistics.quantiles(v, n=4) if len(v) > 1 else [v[0]] * 3
    out.append("%s %.1f %s (%.1f..%.1f)" % (k, q[1], unit, q[0], q[2]))
print("  ".join(out))
PY
}

# Warm the file cache once; then the programs take turns, so that the load
# of the machine falls on all of them alike. First starts run in a second
# round: the files they write and sync would slow down the start after them.
mkdir "$work/later"
"$empty" >/dev/null 2>&1 || true
"$shot" --first-paint "$work/later" >/dev/null 2>&1 || true
for _ in $(seq "$runs"); do
  once empty "$empty"
  once empty-with-label "$empty" --label
  once quorvane "$shot" --first-paint "$work/later"
done
for _ in $(seq "$runs"); do
  once empty-2 "$empty"
  rm -rf "$work/first"; mkdir "$work/first"
  once quorvane-first "$shot" --first-paint "$work/first"
done
summary empty
summary empty-with-label
summary quorvane
summary empty-2
summary quorvane-first

#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled market simulator on
# 127.0.0.1 and Quorvane against it, so that it works without Internet.
# Without a display it runs under Xvfb, saves a screenshot and ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build"

demo="$top/build/demo"
mkdir -p "$demo"
cp "$top/build/quorvane" "$demo/quorvane"

port_file="$demo/sim.port"
rm -f "$port_file"
"$top/build/tools/sim/quorvane-sim" --port 0 --print-port >"$port_file" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
port=$(head -n1 "$port_file")
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }
echo "market simulator on 127.0.0.1:$port"

# Point every host of section [hosts] at the simulator; keep the rest of the file.
ini="$demo/lvdlq.ini"
touch "$ini"
awk 'BEGIN{skip=0} /^\[/{skip=($0 ~ /^\[hosts\][\r]*$/)} !skip{print}' "$ini" >"$ini.new"
{
  cat "$ini.new"
  printf '[hosts]\r\n'
  for key in quote update newsfeed chart; do  # the services the simulator answers
    printf '%s=127.0.0.1:%s\r\n' "$key" "$port"
  done
} >"$ini"
rm -f "$ini.new"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$demo/quorvane"
else
  shot="$demo/screenshot.png"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$top/build/tools/shot/quorvane-shot" "$demo" "$shot"
  echo "no display: ran under Xvfb, screenshot saved to $shot"
fi

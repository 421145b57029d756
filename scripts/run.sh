#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled market simulator on
# 127.0.0.1 and Quorvane against it, so that it works without Internet.
# Without a display it runs under Xvfb, saves a screenshot of the watch list
# after a refresh pass and ends. It builds only what the demo needs; the
# tests are built by test.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# quorvane brings the embedded browser module along when Qt WebEngine is there.
"$top/scripts/build.sh" "$top/build" quorvane quorvane-sim quorvane-shot

demo="$top/build/demo"
mkdir -p "$demo"
cp "$top/build/quorvane" "$demo/quorvane"
# The embedded browser module goes beside the program, which loads it from there.
[ -f "$top/build/quorvane-webview.so" ] && cp "$top/build/quorvane-webview.so" "$demo/"
# So does the alert sound's player.
[ -f "$top/build/quorvane-sound.so" ] && cp "$top/build/quorvane-sound.so" "$demo/"

# A first demo starts with a watch list of well-known stocks, bought near
# the simulator's prices (name|buy price|shares|reason; GB18030, CR LF).
if [ ! -e "$demo/zxg.data" ]; then
  {
    printf 'sh600519|贵州茅台|1398|100|白酒龙头\r\n'
    printf 'sh601318|中国平安|61.5|1000|保险\r\n'
    printf 'sh600036|招商银行|41.2|2000|分红稳定\r\n'
    printf 'sz000858|五粮液|121|300|\r\n'
    printf 'sz300750|宁德时代|362|200|新能源\r\n'
    printf 'sz002594|比亚迪|101.5|500|\r\n'
    printf 'sh600000|浦发银行|11.2|3000|长期持有\r\n'
    printf 'sz000002|万科A|5.35|5000|观察'
  } | iconv -f UTF-8 -t GB18030 >"$demo/zxg.data"
fi

# QV_DEMO_UPDATE=1: the simulator also serves an update (this very program,
# published as version 20150501 and signed with the test key of fakes/data),
# so that the demo can show a whole online update.
sim_args=()
site=""
if [ "${QV_DEMO_UPDATE:-}" = 1 ]; then
  "$top/scripts/build.sh" "$top/build" quorvane-publish
  site="$demo/update-site"
  sim_args=(--update-folder "$site")
fi

port_file="$demo/sim.port"
rm -f "$port_file"
"$top/build/tools/sim/quorvane-sim" --port 0 --print-port "${sim_args[@]}" >"$port_file" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
port=$(head -n1 "$port_file")
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }
echo "market simulator on 127.0.0.1:$port"
if [ -n "$site" ]; then
  "$top/build/tools/publish/quorvane-publish" --key "$top/fakes/data/update-test.key" \
    --version 20150501 --note "演示：一个签了名的更新" --mode 1 \
    --mirror "本地镜像|127.0.0.1:$port" --out "$site" "$top/build/quorvane" >/dev/null
  echo "update 20150501 published in $site and served by the simulator"
fi

# Point every host of section [hosts] at the simulator; keep the rest of the file.
ini="$demo/lvdlq.ini"
touch "$ini"
awk 'BEGIN{skip=0} /^\[/{skip=($0 ~ /^\[hosts\][\r]*$/)} !skip{print}' "$ini" >"$ini.new"
{
  cat "$ini.new"
  printf '[hosts]\r\n'
  for key in quote update newsfeed chart site; do  # the services and pages the simulator answers
    printf '%s=127.0.0.1:%s\r\n' "$key" "$port"
  done
} >"$ini"
rm -f "$ini.new"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quorvane is starting. Close its window (or press Ctrl+C here) to stop the demo."
  echo "The demo keeps its state in $demo (delete that folder to start afresh)."
  "$demo/quorvane"
else
  shot="$demo/screenshot.png"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$top/build/tools/shot/quorvane-shot" "$demo" "$shot" "我的自选股" --after-refresh >/dev/null
  echo "no display: ran under Xvfb, screenshot of the watch list saved to $shot"
  echo "The demo keeps its state in $demo (delete that folder to start afresh)."
fi

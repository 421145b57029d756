#!/usr/bin/env bash
# Starts quorvane-sim on a free port, asks it for a quote over plain TCP and
# stops it with SIGTERM. Usage: smoke_test.sh PATH-TO-quorvane-sim
set -euo pipefail
sim=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$sim" --port 0 --print-port --host-file "$work/host" --seed 5 >"$work/port" 2>"$work/log" &
pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(head -n1 "$work/port")
[[ "$port" =~ ^[0-9]+$ ]] || { echo "no port printed" >&2; exit 1; }
[ "$(cat "$work/host")" = "127.0.0.1:$port" ] || { echo "wrong host file" >&2; exit 1; }

get() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n\r\n' "$1" "$port" >&3
  cat <&3
  exec 3<&-
}
ask() { get "/list=$1"; }
first=$(ask sh600000 | tr -d '\r' | grep -a '^var hq_str_sh600000="' || true)
second=$(ask sh600000 | tr -d '\r' | grep -a '^var hq_str_sh600000="' || true)
[ -n "$first" ] || { echo "no quote line" >&2; exit 1; }
[ "$first" != "$second" ] || { echo "the quote did not move" >&2; exit 1; }
ask xx | grep -aq '^var hq_str_xx="";' || { echo "malformed code not empty" >&2; exit 1; }

get /xgzs.txt | grep -aq "|http://127.0.0.1:$port/indexchart/dji.png|" || { echo "no index list" >&2; exit 1; }
get '/finance/company_news?q=SHA:600000&gl=cn&output=rss&morenews=3' | grep -ac '<item>' | grep -qx 3 ||
  { echo "no news feed of three items" >&2; exit 1; }
get /newchart/min/n/sh600000.gif | grep -aq 'PNG' || { echo "no intraday chart" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"  # exit status 0 after SIGTERM
echo "quorvane-sim answered on port $port"

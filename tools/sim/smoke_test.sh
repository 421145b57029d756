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

ask() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /list=%s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&3
  cat <&3
  exec 3<&-
}
first=$(ask sh600000 | tr -d '\r' | grep -a '^var hq_str_sh600000="' || true)
second=$(ask sh600000 | tr -d '\r' | grep -a '^var hq_str_sh600000="' || true)
[ -n "$first" ] || { echo "no quote line" >&2; exit 1; }
[ "$first" != "$second" ] || { echo "the quote did not move" >&2; exit 1; }
ask xx | grep -aq '^var hq_str_xx="";' || { echo "malformed code not empty" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"  # exit status 0 after SIGTERM
echo "quorvane-sim answered on port $port"

#!/usr/bin/env bash
# Runs a small cluster on this machine: Redis on loopback, two game servers
# publishing their tables to it, and the lobby reading them; prints the
# lobby's address. Ctrl+C (or the end of the script) stops everything it
# started, and only that.
#
#   scripts/local-cluster.sh
#
# BASE chooses the ports (default 7400): Redis on BASE, the lobby on BASE+1,
# server "alpha" on BASE+10.. and server "beta" on BASE+110.., TABLES tables
# each (default 4). The programs come from build/release/bin and are built
# first when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") ;;
  -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "local-cluster: unknown option '$1'" >&2; exit 2 ;;
esac

base="${BASE:-7400}"
tables="${TABLES:-4}"
if ! [[ "$base" =~ ^[0-9]+$ ]] || (( base < 1024 || base > 65000 )); then
  echo "local-cluster: BASE must be a number from 1024 to 65000" >&2
  exit 2
fi
if ! [[ "$tables" =~ ^[0-9]+$ ]] || (( tables < 1 || tables > 100 )); then
  echo "local-cluster: TABLES must be a number from 1 to 100" >&2
  exit 2
fi
command -v redis-server >/dev/null || { echo "local-cluster: redis-server is missing (scripts/install-deps.sh)" >&2; exit 1; }

bin=build/release/bin
targets=(cuevora-server cuevora-lobby)
missing=0
for t in "${targets[@]}"; do [[ -x "$bin/$t" ]] || missing=1; done
if (( missing )); then
  cmake --preset release >/dev/null
  cmake --build build/release --target "${targets[@]}"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  trap - EXIT
  # Servers first, so they remove their tables while Redis is still there.
  for (( i=${#pids[@]}-1; i>=0; i-- )); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

wait_for() {  # wait_for FILE TEXT WHAT: at most ten seconds
  for _ in $(seq 100); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "local-cluster: $3 did not start; its log:" >&2
  cat "$1" >&2
  exit 1
}

redis_port=$base
lobby_port=$((base + 1))
# Redis on loopback only, in a folder of its own, keeping nothing on disk.
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work" --save "" --appendonly no \
  >"$work/redis.log" 2>&1 &
pids+=($!)
wait_for "$work/redis.log" "Ready to accept connections" "Redis"

directory="redis://127.0.0.1:$redis_port"
"$bin/cuevora-server" --bind 127.0.0.1 --port $((base + 10)) --tables "$tables" \
  --directory "$directory" --server-name alpha 2>"$work/alpha.log" &
pids+=($!)
"$bin/cuevora-server" --bind 127.0.0.1 --port $((base + 110)) --tables "$tables" \
  --directory "$directory" --server-name beta 2>"$work/beta.log" &
pids+=($!)
wait_for "$work/alpha.log" "listening on" "server alpha"
wait_for "$work/beta.log" "listening on" "server beta"

"$bin/cuevora-lobby" --directory "$directory" --listen 127.0.0.1:"$lobby_port" 2>"$work/lobby.log" &
pids+=($!)
wait_for "$work/lobby.log" "serving http" "the lobby"

echo "local-cluster: the lobby is at http://127.0.0.1:$lobby_port/"
echo "local-cluster: servers alpha (ports $((base + 10))..$((base + 9 + tables))) and beta ($((base + 110))..$((base + 109 + tables))), Redis on $redis_port"
echo "local-cluster: logs in $work; Ctrl+C stops everything"
wait -n "${pids[@]}" || true
echo "local-cluster: a process ended; stopping the rest" >&2

#!/usr/bin/env bash
# Plays a match on this machine: starts a game server on 127.0.0.1 and two
# clients seated at its table, or one client against the computer player.
#
#   scripts/local-match.sh          two windows, Alice and Bob
#   scripts/local-match.sh --bot    one window (Alice) against cuevora-bot (Bob)
#
# PORT chooses the table's port (default 7310). The programs come from
# build/release/bin and are built first when missing. Everything started here
# is stopped when the script ends (close the windows, or Ctrl+C).
set -euo pipefail
cd "$(dirname "$0")/.."

bot=0
case "${1:-}" in
  "") ;;
  --bot) bot=1 ;;
  -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "local-match: unknown option '$1' (use --bot or nothing)" >&2; exit 2 ;;
esac

port="${PORT:-7310}"
if ! [[ "$port" =~ ^[0-9]+$ ]] || (( port < 1024 || port > 65535 )); then
  echo "local-match: PORT must be a number from 1024 to 65535" >&2
  exit 2
fi

bin=build/release/bin
targets=(Cuevora cuevora-server)
(( bot )) && targets+=(cuevora-bot)
missing=0
for t in "${targets[@]}"; do [[ -x "$bin/$t" ]] || missing=1; done
if (( missing )); then
  cmake --preset release >/dev/null
  cmake --build build/release --target "${targets[@]}"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The plan keeps the table's two seats for Alice and Bob, so each client
# finds its own seat in the first player list it receives.
printf '# table seat0 seat1\n0 Alice Bob\n' > "$work/plan"
"$bin/cuevora-server" --bind 127.0.0.1 --port "$port" --plan "$work/plan" 2> >(tee "$work/server.log" >&2) &
pids+=($!)

# Wait (at most five seconds) until the table listens.
for _ in $(seq 50); do
  grep -q "listening on" "$work/server.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "listening on" "$work/server.log" || { echo "local-match: the server did not start" >&2; exit 1; }

# The lobby's nine tokens: launch text, address, port, four texts the
# client keeps but does not use, the player's name, a launch number.
client() {
  "$bin/Cuevora" local 127.0.0.1 "$port" - - - - "$1" 0 &
  pids+=($!)
}

client Alice
alice=${pids[-1]}
if (( bot )); then
  "$bin/cuevora-bot" --server "127.0.0.1:$port" --name Bob &
  pids+=($!)
else
  client Bob
fi
wait "$alice" || true

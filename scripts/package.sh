#!/usr/bin/env bash
# Builds the release programs and the two Debian packages into build/packages/:
#   cuevora_VERSION_ARCH.deb          the client (menu entry, link handler, replays)
#   cuevora-server_VERSION_ARCH.deb   the game server, the computer player and
#                                     their systemd service
# then checks both with lintian: an error stops the script, warnings are shown.
#
#   scripts/package.sh
#   apt install ./build/packages/cuevora_*.deb      (as root or with sudo)
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") ;;
  -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "package: unknown option '$1'" >&2; exit 2 ;;
esac

scripts/install-deps.sh
if ! command -v lintian >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends lintian
fi

cmake --preset release
# Only what the packages hold: the tests and benchmarks are not needed here.
cmake --build --preset release --target Cuevora Canvas Sonavel cuevora-server cuevora-bot asset_pack package_changelog

out=build/packages
rm -rf "$out"
mkdir -p "$out"
cpack --config build/release/CPackConfig.cmake -B "$out"
rm -rf "$out/_CPack_Packages"

status=0
for deb in "$out"/*.deb; do
  echo "package: lintian $deb"
  lintian --fail-on error --display-level '>=warning' "$deb" || status=1
done
ls -l "$out"/*.deb
exit $status

#!/usr/bin/env bash
# Installs the dependencies, then builds everything and runs every test twice:
# under AddressSanitizer+UBSan and under ThreadSanitizer (the frame tick, the
# simulation timer and the sound engine share the table across threads).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in asan tsan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j2
done

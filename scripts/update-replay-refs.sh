#!/usr/bin/env bash
# Writes the reference picture of the replay panels again from this build's
# rendering. Run after a deliberate change to how the panels (or their
# pictures) look, open tests/replay/ref/replay_panels.png to check it, then
# commit it.
set -euo pipefail
preset=${1:-debug}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build/$preset" --target replay_panel_tests
cd "$root/build/$preset/tests/with_canvas"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CUEVORA_UPDATE_REFS=1 ./replay_panel_tests --gtest_filter='*Reference*'
echo "updated: tests/replay/ref/replay_panels.png"
cmake --build "$root/build/$preset" --target replay_screen_tests
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CUEVORA_UPDATE_REFS=1 ./replay_screen_tests
echo "updated: tests/replay/screens/*.png"

#!/bin/sh
# Renders the play window's reference screenshots again (tests/play/screens).
# Look at every image before committing: it must look like the real game.
set -e
cd "$(dirname "$0")/.."
preset=${1:-debug}
cmake --build "build/$preset" --target play_screen_tests Cuevora asset_pack
cd "build/$preset/tests/with_canvas"
CUEVORA_UPDATE_REFS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./play_screen_tests
ls -l ../../../../tests/play/screens/*.png

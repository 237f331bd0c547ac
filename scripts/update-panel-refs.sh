#!/bin/sh
# Renders the reference pictures of the result, settings, player card and
# emotion panels again (tests/panels/ref). Look at every image before
# committing: each must look like the game's own panel.
set -e
cd "$(dirname "$0")/.."
preset=${1:-debug}
cmake --build "build/$preset" --target panel_tests panel_game_tests
cd "build/$preset/tests/with_canvas"
CUEVORA_UPDATE_REFS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./panel_tests
CUEVORA_UPDATE_REFS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./panel_game_tests
ls -l ../../../../tests/panels/ref/*.png

#!/usr/bin/env bash
# Writes the reference picture of the widget screenshot test again from this
# build's rendering. Run after a deliberate change to how widgets look, open
# tests/widgets/ref/widget_panel.png to check it, then commit it.
set -euo pipefail
preset=${1:-debug}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build/$preset" --target widget_screenshot_tests
cd "$root/build/$preset/tests/with_canvas"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CUEVORA_UPDATE_REFS=1 ./widget_screenshot_tests
echo "updated: tests/widgets/ref/widget_panel.png"

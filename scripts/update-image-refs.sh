#!/usr/bin/env bash
# Writes the reference picture of the image layer's scene test again from this
# build. Run after a deliberate change to image drawing, look at the new
# picture, then commit it.
set -euo pipefail
preset=${1:-debug}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build/$preset" --target image_wrapper_tests
cd "$root/build/$preset/tests"
CUEVORA_UPDATE_REFS=1 SDL_VIDEODRIVER=dummy ./with_canvas/image_wrapper_tests --gtest_filter='ImageSample.*'
echo "updated: tests/widgets/ref/image_sample.png"

#!/usr/bin/env bash
# Writes the reference pictures of the text tests again from this build's
# rendering. Run after a deliberate change to text drawing, look at the new
# pictures, then commit them.
set -euo pipefail
preset=${1:-debug}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build/$preset" --target widgets_text_tests
cd "$root/build/$preset/tests"
CUEVORA_UPDATE_REFS=1 ./with_canvas/widgets_text_tests --gtest_filter='*Reference*'
echo "updated: tests/widgets/ref/"

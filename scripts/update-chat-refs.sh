#!/usr/bin/env bash
# Writes the reference pictures of the chat panel tests (tests/chat/ref) again
# from this build's rendering. Run after a deliberate change to how the
# history, bubbles, quick-chat menu or help panel look (or to the asset
# pack's pictures they use), open every picture to check it, then commit.
set -euo pipefail
preset=${1:-debug}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build/$preset" --target chat_panel_tests asset_pack
cd "$root/build/$preset/tests/with_canvas"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CUEVORA_UPDATE_REFS=1 ./chat_panel_tests
ls -l "$root"/tests/chat/ref/*.png

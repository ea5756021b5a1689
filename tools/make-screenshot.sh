#!/bin/sh
# Renders the main window to docs/main-window.png and the All Items window to
# docs/all-items.png (off screen; no desktop needed).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target hoardwin_screenshot -j"$(nproc)"
./build/tools/screenshot/hoardwin_screenshot docs/main-window.png docs/all-items.png
echo "docs/main-window.png docs/all-items.png"

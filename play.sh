#!/usr/bin/env bash
# Sets up, builds and starts the game. Without a desktop it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSULVANETH_TESTS=OFF -DSULVANETH_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target sulvaneth
cd build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./sulvaneth
fi
exec ./sulvaneth

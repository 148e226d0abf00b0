#!/usr/bin/env bash
# Sets up, builds and starts Nelox. Arguments are passed on to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DNELOX_TESTS=OFF -DNELOX_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)"
if [ ! -x "$root/build/nelox" ]; then
  echo "The build ended without build/nelox; see the build's messages above." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset), so the game window cannot open."
  echo "Run it without a window instead:  $root/build/nelox --headless --script FILE"
  echo "or on a virtual display:         xvfb-run -a $root/build/nelox"
  exit 1
fi
exec "$root/build/nelox" "$@"

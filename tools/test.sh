#!/usr/bin/env bash
# The test command: brings the machine up when something is missing, configures and
# builds the three presets (host, win32, win64) and runs every test with ctest.
# Arguments are passed to ctest, e.g. tools/test.sh -L e2e  or  tools/test.sh -R Silent
#
# PIXMORA_BUILD_ROOT (default "build") holds the three build folders;
# PIXMORA_REPRO_TEST=ON also registers the reproducible-build check;
# PIXMORA_RELEASE_LANE=ON the release lane (the i686 build in a qemu guest).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_root=$(realpath -m "${PIXMORA_BUILD_ROOT:-build}")
jobs=2
# The Wine cases spend much of their time waiting on Wine and the X server: three at a
# time keep both processors busy (a tenth faster than two, measured on 2 cores).
test_jobs=3

step() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }

if ! tools/bootstrap.sh --check 2>/dev/null; then
  step "bootstrap"
  tools/bootstrap.sh
fi

host_options=(-DPIXMORA_WIN64_DIR="$build_root/win64" -DPIXMORA_WIN32_DIR="$build_root/win32")
if [[ -n "${PIXMORA_REPRO_TEST:-}" ]]; then
  # The check builds once more and compares with the two Windows builds made here.
  host_options+=(-DPIXMORA_REPRO_TEST="$PIXMORA_REPRO_TEST")
fi
if [[ -n "${PIXMORA_RELEASE_LANE:-}" ]]; then
  host_options+=(-DPIXMORA_RELEASE_LANE="$PIXMORA_RELEASE_LANE")
fi

for preset in win32 win64 host; do
  step "configure and build $preset"
  options=()
  [[ $preset == host ]] && options=("${host_options[@]}")
  cmake --preset "$preset" -B "$build_root/$preset" "${options[@]}"
  cmake --build "$build_root/$preset" -j"$jobs"
done

step "ctest"
ctest --test-dir "$build_root/host" --output-on-failure -j"$test_jobs" "$@"

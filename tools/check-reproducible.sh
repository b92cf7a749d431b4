#!/usr/bin/env bash
# Builds pixmora-setup.exe once more from clean for win32 and for win64, in a
# temporary folder whose path differs in length from the given build folders, and
# fails unless each is byte-identical to the one already built there.
#   check-reproducible.sh WIN32_BUILD_DIR WIN64_BUILD_DIR
# ctest runs it (label "repro") when the cache option PIXMORA_REPRO_TEST is ON, on
# the builds tools/test.sh has just made.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -ne 2 ]]; then
  echo "usage: check-reproducible.sh WIN32_BUILD_DIR WIN64_BUILD_DIR" >&2
  exit 2
fi
declare -A built=([win32]=$(realpath -m "$1") [win64]=$(realpath -m "$2"))
jobs=${PIXMORA_REPRO_JOBS:-2}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-repro.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
for preset in win32 win64; do
  original="${built[$preset]}/pixmora-setup.exe"
  if [[ ! -f "$original" ]]; then
    echo "no $original: build the $preset preset first" >&2
    exit 1
  fi
  # A path of another length moves every text that could hold it: a build that kept
  # its folder's path would differ in more than one byte.
  dir="$scratch/again/$preset"
  while [[ ${#dir} -eq ${#built[$preset]} ]]; do dir="$dir-x"; done
  log="$scratch/$preset.log"
  if ! { cmake --preset "$preset" -B "$dir" && cmake --build "$dir" -j"$jobs" --target pixmora-setup; } >"$log" 2>&1; then
    echo "build failed: $preset in $dir" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  rebuilt="$dir/pixmora-setup.exe"
  if cmp -s "$original" "$rebuilt"; then
    echo "$preset: identical ($(stat -c %s "$original") bytes, sha256 $(sha256sum "$original" | cut -c1-16))"
  else
    echo "$preset: pixmora-setup.exe differs between $original and a clean build in $dir; first differing bytes:" >&2
    cmp -l "$original" "$rebuilt" | head -n 20 >&2 || true
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Builds pixmora-setup.exe once more from clean for each preset given, in a
# temporary folder whose path differs in length from the given build folder, and
# fails unless each is byte-identical to the one already built there.
#   check-reproducible.sh PRESET BUILD_DIR [PRESET BUILD_DIR...]
# ctest runs it for win64 (label "repro") when the cache option PIXMORA_REPRO_TEST is
# ON, on the build tools/test.sh has just made; win32's second clean build is the
# unsigned release that the release tests make anyway (release.unsigned).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -eq 0 || $(($# % 2)) -ne 0 ]]; then
  echo "usage: check-reproducible.sh PRESET BUILD_DIR [PRESET BUILD_DIR...]" >&2
  exit 2
fi
declare -A built=()
presets=()
while [[ $# -gt 0 ]]; do
  built[$1]=$(realpath -m "$2")
  presets+=("$1")
  shift 2
done
jobs=${PIXMORA_BUILD_JOBS:-2}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-repro.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
for preset in "${presets[@]}"; do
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

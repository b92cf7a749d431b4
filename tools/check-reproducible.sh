#!/usr/bin/env bash
# Builds pixmora-setup.exe twice from clean for win32 and for win64, in two temporary
# folders whose paths differ in length, and fails unless each pair is byte-identical.
# ctest runs it (label "repro") when the cache option PIXMORA_REPRO_TEST is ON.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${PIXMORA_REPRO_JOBS:-2}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-repro.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
for preset in win32 win64; do
  outputs=()
  for tree in one second-build; do
    dir="$scratch/$tree/$preset"
    log="$scratch/$tree-$preset.log"
    if ! { cmake --preset "$preset" -B "$dir" && cmake --build "$dir" -j"$jobs" --target pixmora-setup; } >"$log" 2>&1; then
      echo "build failed: $preset in $dir" >&2
      tail -n 40 "$log" >&2
      exit 1
    fi
    outputs+=("$dir/pixmora-setup.exe")
  done
  if cmp -s "${outputs[0]}" "${outputs[1]}"; then
    echo "$preset: identical ($(stat -c %s "${outputs[0]}") bytes, sha256 $(sha256sum "${outputs[0]}" | cut -c1-16))"
  else
    echo "$preset: pixmora-setup.exe differs between two clean builds; first differing bytes:" >&2
    cmp -l "${outputs[0]}" "${outputs[1]}" | head -n 20 >&2 || true
    status=1
  fi
done
exit $status

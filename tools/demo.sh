#!/usr/bin/env bash
# The main job: brings the machine up when needed, builds the win64 setup and runs it
# under Wine in a throwaway prefix, then lists where its files, shortcuts, registry
# entries and log went.
#   tools/demo.sh                      silent install: /silent /group=1 /desktop=1 /thumbs=1 /assoc=1
#   tools/demo.sh '/silent /folder="C:\My Apps\Pixmora" /desktop=1'   your own command line
#   tools/demo.sh --wizard             the wizard: on $DISPLAY if set, else a screenshot
#                                      of its first page under Xvfb (build/demo/wizard.png)
# The exit status is the setup's. PIXMORA_BUILD_ROOT (default "build") holds the build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_root=$(realpath -m "${PIXMORA_BUILD_ROOT:-build}")
mkdir -p "$build_root"

if ! tools/bootstrap.sh --check 2>/dev/null; then
  tools/bootstrap.sh
fi

echo "Building the win64 setup in $build_root/win64 ..."
cmake --preset win64 -B "$build_root/win64" >"$build_root/demo-configure.log" 2>&1 ||
  { cat "$build_root/demo-configure.log"; exit 1; }
cmake --build "$build_root/win64" -j2 --target pixmora-setup launch >"$build_root/demo-build.log" 2>&1 ||
  { tail -n 60 "$build_root/demo-build.log"; exit 1; }

export PIXMORA_WIN64_DIR="$build_root/win64"
exec python3 tools/demo.py --work "$build_root/demo" "$@"

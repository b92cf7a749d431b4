#!/usr/bin/env bash
# Checks that a released setup is this tree's build and nothing else: its bytes
# without signatures must be what a clean build of the win32 preset gives.
#
#   tools/check-release.sh SETUP [--build-dir DIR | --built DIR]
#
# 1. Builds the win32 preset in a fresh folder (default build/check-release). With
#    --built, DIR is a finished win32 build of this tree (the folder tools/release.sh
#    built the release in, say) and is compared with instead: only the setup is
#    linked again there, around SETUP's uninstaller.
# 2. Takes the uninstaller out of SETUP (resource EXE 138). Without its signature it
#    must equal the build's pm_uninstall.exe.
# 3. Builds the setup again around SETUP's own uninstaller, signature and all (a
#    signature cannot be made again without the key). SETUP without its signature
#    must equal that build.
# Check out the commit that RELEASE.txt names first. Exit status 0 when both match.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
setup=
build=$root/build/check-release
built=
while [[ $# -gt 0 ]]; do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --built) build=$2; built=1; shift 2 ;;
    -*) echo "check-release: unknown argument $1 (see the head of $0)" >&2; exit 2 ;;
    *) setup=$(realpath "$1"); shift ;;
  esac
done
[[ -n $setup && -f $setup ]] || { echo "usage: $0 SETUP [--build-dir DIR | --built DIR]" >&2; exit 2; }
build=$(realpath -m "$build")
cd "$root"  # the presets are found in the current folder

name=check-release
source tools/release-build.sh
peimage() { python3 "$root/tools/peimage.py" "$@"; }

# Writes $1 without its signature to $2 (a copy when it has none).
unsigned() {
  if peimage signed "$1"; then
    osslsigncode remove-signature -in "$1" -out "$2" >/dev/null
  else
    cp "$1" "$2"
  fi
}

# Compares and reports; the first differing bytes help to find what changed.
same() {
  if cmp -s "$1" "$2"; then
    echo "same bytes: $3"
  else
    echo "DIFFERENT: $3 ($1 and $2)" >&2
    cmp -l "$1" "$2" | head -n 10 >&2 || true
    status=1
  fi
}

status=0
if [[ -n $built ]]; then
  [[ -f $build/CMakeCache.txt && -f $build/payload/files/pm_uninstall.exe ]] ||
    fail "$build holds no finished win32 build"
  work=$build/$name
  rm -rf "$work"
  mkdir -p "$work"
  build_log=$work/build.log
else
  echo "== building the win32 preset in $build"
  build_uninstaller "$build"
fi

peimage extract "$setup" EXE 138 "$work/embedded-uninstaller.exe"
unsigned "$work/embedded-uninstaller.exe" "$work/embedded-uninstaller.unsigned.exe"
same "$work/embedded-uninstaller.unsigned.exe" "$build/payload/files/pm_uninstall.exe" \
  "the uninstaller inside the setup, without its signature, and the build's"

build_setup_around "$build" "$work/embedded-uninstaller.exe"
unsigned "$setup" "$work/setup.unsigned.exe"
same "$work/setup.unsigned.exe" "$build/pixmora-setup.exe" \
  "the setup without its signature, and the build around its uninstaller"
exit $status

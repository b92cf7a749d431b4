# The clean win32 build that tools/release.sh and tools/check-release.sh both make,
# in two steps: the uninstaller first, then the setup around a given copy of it (the
# signed one). Sourced; the caller sets $name, used in messages, and is in the tree.
# PIXMORA_BUILD_JOBS (default 2) is the number of compile jobs.

fail() { printf '%s: %s\n' "$name" "$*" >&2; exit 1; }

# Runs a command with its output appended to the log $build_log; shows the log's
# end when it fails.
logged() {
  if ! "$@" >>"$build_log" 2>&1; then
    tail -n 40 "$build_log" >&2
    fail "failed: $* (whole output in $build_log)"
  fi
}

# Empties the build folder $1 (a non-empty folder that is no build folder is left
# alone), configures the win32 preset there and builds pm_uninstall.exe. Sets
# build_log, and work, a folder of the caller's own inside the build folder.
build_uninstaller() {
  local build=$1
  if [[ -d $build && -n $(ls -A "$build") && ! -f $build/CMakeCache.txt ]]; then
    fail "$build is not empty and is no build folder: not removing it"
  fi
  rm -rf "$build"
  work=$build/$name
  mkdir -p "$work"
  build_log=$work/build.log
  logged cmake --preset win32 -B "$build"
  logged cmake --build "$build" -j"${PIXMORA_BUILD_JOBS:-2}" --target pm_uninstall
}

# Builds the setup in the build folder $1 around the uninstaller file $2.
build_setup_around() {
  logged cmake -B "$1" -DPIXMORA_UNINSTALLER="$2"
  logged cmake --build "$1" -j"${PIXMORA_BUILD_JOBS:-2}" --target pixmora-setup
}

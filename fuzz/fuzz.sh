#!/usr/bin/env bash
# Builds the fuzz targets and runs one of them for a fixed time; ctest calls this.
#   fuzz.sh build BUILD_DIR CLANGXX         configure and build fuzz/targets with clang
#                                           (PIXMORA_BUILD_JOBS compile jobs, default 2)
#   fuzz.sh run BUILD_DIR TARGET SECONDS    run fuzz_TARGET over its seeds for SECONDS
# A run keeps what it learns in BUILD_DIR/work/TARGET/corpus, so later runs start
# from there; the seeds in fuzz/corpus/TARGET stay as committed. A crash, a leak, a
# sanitizer report or a broken check fails the run and leaves the input that caused
# it in BUILD_DIR/work/TARGET/artifacts/, which the command prints.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

case "${1:-}" in
  build)
    build_dir=$2 compiler=$3
    cmake -S "$here/targets" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
    cmake --build "$build_dir" -j"${PIXMORA_BUILD_JOBS:-2}"
    ;;
  run)
    build_dir=$2 target=$3 seconds=$4
    work="$build_dir/work/$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    # Sanitizer reports end the run at once; leaks are looked for after every input.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
    exec "$build_dir/fuzz_$target" -max_total_time="$seconds" -max_len=2048 -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -dict="$here/dict/options.dict" -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "$here/corpus/$target"
    ;;
  *)
    echo "usage: fuzz.sh build BUILD_DIR CLANGXX | fuzz.sh run BUILD_DIR TARGET SECONDS" >&2
    exit 2
    ;;
esac

#!/bin/sh
# Pixmora Setup against an equivalent NSIS installer under Wine: builds what is
# missing, checks that both installers do the same work, times them and writes
# bench/results.md and README's Benchmark section.
#
#   bench/run.sh [runs]          (default 10 timed runs of each, after one warm-up round)
#
# BENCH_WIN64_DIR (default build/win64) is the win64 build to use or make;
# BENCH_WORK (default build/bench) holds the template prefix, the NSIS script and
# the per-run prefixes.
set -eu
cd "$(dirname "$0")/.."
RUNS=${1:-10}
WIN64=${BENCH_WIN64_DIR:-build/win64}
WORK=${BENCH_WORK:-build/bench}

for tool in makensis x86_64-w64-mingw32-gcc /usr/lib/wine/wine64 /usr/bin/time lnkinfo; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "bench: $tool is missing (Debian packages: nsis, gcc-mingw-w64-x86-64, wine64, time, liblnk-utils)" >&2
        exit 1
    }
done

if [ ! -f "$WIN64/build.ninja" ]; then
    cmake --preset win64 -B "$WIN64" >/dev/null
fi
cmake --build "$WIN64" -j2 --target pixmora-setup >/dev/null

mkdir -p "$WORK"
x86_64-w64-mingw32-gcc -O2 -s -mwindows -o "$WORK/noop.exe" bench/noop.c -lole32 -lshell32 -luuid

exec python3 bench/bench.py --win64 "$WIN64" --work "$WORK" --runs "$RUNS" --noop "$WORK/noop.exe"

#!/usr/bin/env bash
# Fails when any compile of the given Ninja build folders lacks one of the warning
# flags that every build treats as errors: a target that quietly drops them (or adds
# -w) would otherwise let warnings through unseen.
#   check-warning-flags.sh BUILD_DIR...
set -euo pipefail
status=0
for dir in "$@"; do
  if [[ ! -f "$dir/build.ninja" ]]; then
    echo "no Ninja build in $dir: configure it first" >&2
    status=1
    continue
  fi
  report=$(ninja -C "$dir" -t commands | grep -E ' -c ' | awk '
    { n++ }
    !(/ -Wall( |$)/ && / -Wextra( |$)/ && / -Wimplicit-fallthrough/ && / -Werror( |$)/) || / -w( |$)/ {
      bad++; print "  " substr($0, 1, 300)
    }
    END { printf "%d compiles, %d without the warning flags\n", n, bad }')
  echo "$dir: ${report##*$'\n'}"
  if [[ "$report" != *", 0 without the warning flags" || "$report" == "0 compiles"* ]]; then
    echo "$report" >&2
    status=1
  fi
done
exit $status

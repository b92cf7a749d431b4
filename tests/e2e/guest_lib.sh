# Helpers for jobs in the release lane's guest (bash, sourced; see guest.py). Runs in
# the Debian guest, with its 32-bit and 64-bit Wine, never on the host.
#
# A job sees:
#   $IN    its files, copied onto the guest's own disk (a program run straight from
#          the shared folder can read a page of its code as zeros)
#   $OUT   a folder in the shared folder, brought back to the host
# and these functions; each one stops the job when it fails (set -e).

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8
SHARE=/mnt
TEMPLATES=/root/templates

log() { printf '[%s] %s\n' "$(date +%T)" "$*"; }

# wine for the prefix's kind: 64-bit loader on a WoW64 prefix (it hands 32-bit
# programs to the 32-bit one), the 32-bit loader on a 32-bit prefix.
loader() {
  if [[ $WINEARCH == win32 ]]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}
w() {
  "$(loader)" "$@"
}
# One server serves both kinds of programs.
ws() {
  /usr/lib/wine/wineserver "$@"
}

# The template of one kind: the image's boot that built it made both
# (tools/guest-image.sh); made here only by an image without it, one at a time.
template() {
  local kind=$1
  [[ -f $TEMPLATES/$kind/system.reg ]] && return 0
  mkdir -p "$TEMPLATES"
  log "template $kind: not in the image, made now"
  flock "$TEMPLATES/lock" /usr/local/sbin/pixmora-template "$kind" "$OUT"
}

# new_prefix wow64|win32 [windows version]: a fresh copy of the template in
# /root/prefixes/<job>-<n>, with its own persistent wine server.
new_prefix() {
  local kind=$1 version=${2:-}
  template "$kind"
  stop_prefix
  # The guest's disk holds both templates and two jobs' prefixes at a time, no more:
  # a job's earlier prefix has been brought back by its snapshots already.
  drop_prefixes
  PREFIX_COUNT=$((${PREFIX_COUNT:-0} + 1))
  export WINEPREFIX=/root/prefixes/$JOB-$PREFIX_COUNT
  export WINEARCH=$([[ $kind == win32 ]] && echo win32 || echo win64)
  rm -rf "$WINEPREFIX"
  mkdir -p /root/prefixes
  cp -a "$TEMPLATES/$kind" "$WINEPREFIX"
  C=$WINEPREFIX/drive_c
  mkdir -p "$C/harness" "$C/work"
  cp "$IN/launch.exe" "$C/harness/launch.exe"
  ws -p
  if [[ -n $version ]]; then
    w reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null
  fi
  log "prefix $WINEPREFIX ($kind${version:+, $version})"
}

# unix_path 'C:\dir\file': the path inside the current prefix (drive C only).
unix_path() {
  local path=${1#[Cc]:}
  printf '%s%s' "$C" "${path//\\//}"
}

# put NAME 'C:\dir' [NEWNAME]: copies the job's file NAME into that folder.
put() {
  local folder
  folder=$(unix_path "$2")
  mkdir -p "$folder"
  cp "$IN/$1" "$folder/${3:-$1}"
}

# run_exact LABEL 'C:\cwd' 'COMMAND LINE' [seconds]: starts the program with exactly
# that command line (launch.exe), waits, and writes its exit status to
# $OUT/LABEL.status; the launcher's own output goes to $OUT/LABEL.out and .err.
run_exact() {
  local label=$1 cwd=$2 line=$3 limit=${4:-600}
  mkdir -p "$(unix_path "$cwd")"
  printf '%s' "$line" >"$C/harness/$label.line"
  rm -f "$C/harness/$label.status"
  log "run $label: $line"
  timeout "$limit" "$(loader)" 'C:\harness\launch.exe' -d "$cwd" -o "C:\\harness\\$label.status" \
    -f "C:\\harness\\$label.line" >"$OUT/$label.out" 2>"$OUT/$label.err" || true
  if [[ ! -f $C/harness/$label.status ]]; then
    log "run $label: launch.exe wrote no status"
    return 1
  fi
  tr -d '\r\n' <"$C/harness/$label.status" >"$OUT/$label.status"
  log "run $label: status $(cat "$OUT/$label.status")"
}

# start_bg LABEL PROGRAM ARGS...: starts a program of the prefix without waiting;
# its process id is left in BG_PID.
start_bg() {
  local label=$1
  shift
  w "$@" >"$OUT/$label.out" 2>"$OUT/$label.err" &
  BG_PID=$!
}

# launcher ARGS...: launch.exe's window helpers (-w CLASS MS waits for a window,
# -c CLASS MS closes them); returns its status.
launcher() {
  w 'C:\harness\launch.exe' "$@" >/dev/null 2>&1
}

# wait_gone PATTERN [seconds]: waits until no process has PATTERN (a regular
# expression) in its command line.
wait_gone() {
  local pattern=$1 limit=${2:-120} i
  for ((i = 0; i < limit * 5; i++)); do
    grep -qas -- "$pattern" /proc/[0-9]*/cmdline || return 0
    sleep 0.2
  done
  log "still running after ${limit} s: $pattern"
  return 1
}

# stop_prefix: ends every process of the prefix and its server (which writes the
# registry files).
stop_prefix() {
  [[ -n ${WINEPREFIX:-} && -d ${WINEPREFIX:-} ]] || return 0
  ws -k 2>/dev/null || true
  timeout 120 /usr/lib/wine/wineserver -w || true
}

# snapshot NAME: the prefix as it is now, in $OUT/NAME.tar (registry files, the drive
# letters and drive C without C:\windows) and $OUT/NAME.tree (every path below C:\).
snapshot() {
  local name=$1
  stop_prefix
  (cd "$C" && find . | LC_ALL=C sort) >"$OUT/$name.tree"
  tar -C "$WINEPREFIX" -cf "$OUT/$name.tar" --exclude=./drive_c/windows \
    ./system.reg ./user.reg ./userdef.reg ./dosdevices ./drive_c
  log "snapshot $name"
  ws -p
}

# drop_prefixes: removes this job's prefixes (its server must have ended).
drop_prefixes() {
  rm -rf /root/prefixes/"$JOB"-*
}

# --- the batch that guest.py writes: run_jobs PARALLEL NAME...

run_one_job() {
  local name=$1 start status
  export JOB=$name IN=/root/jobs/$name OUT=$SHARE/out/$name
  mkdir -p "$IN"
  cp -r "$SHARE/jobs/$name/in/." "$IN/"
  start=$(date +%s)
  timeout "$(cat "$SHARE/jobs/$name/timeout")" bash -c \
    'set -eo pipefail; source /mnt/guest_lib.sh; trap "stop_prefix; drop_prefixes" EXIT; cd "$IN"; source /mnt/jobs/$JOB/job.sh' \
    >"$OUT/job.log" 2>&1 && status=0 || status=$?
  echo "$(($(date +%s) - start)) s" >"$OUT/job.time"
  echo "$status" >"$OUT/job.status"
  log "job $name: status $status after $(cat "$OUT/job.time")" >/dev/console
}

run_jobs() {
  local parallel=$1 name running=0
  shift
  for name in "$@"; do
    if ((running >= parallel)); then
      wait -n || true
      running=$((running - 1))
    fi
    run_one_job "$name" &
    running=$((running + 1))
  done
  wait
}

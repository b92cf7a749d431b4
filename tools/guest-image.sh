#!/usr/bin/env bash
# Builds the Debian guest in which the release lane runs the 32-bit setup with 32-bit
# Wine, and prints the folder that holds it (disk.img, vmlinuz, initrd.img).
#
# Everything comes from Debian packages, from the mirror apt already uses. The image is
# cached outside the clone under ${XDG_CACHE_HOME:-~/.cache}/pixmora-lane/<key>, where
# <key> is a hash of this script: a changed script builds a new image, an unchanged one
# is built once and reused. Concurrent callers wait on a lock; the image is built under
# a temporary name and renamed into place, so nobody ever sees half an image.
#   tools/guest-image.sh    build when missing, print the folder
set -euo pipefail

script=$(realpath "${BASH_SOURCE[0]}")
key=$(sha256sum "$script" | cut -c1-16)
cache=${PIXMORA_GUEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pixmora-lane}
dest=$cache/$key
suite=bookworm

ready() { [[ -f $dest/disk.img && -f $dest/vmlinuz && -f $dest/initrd.img ]]; }

if ready; then
  echo "$dest"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
if ready; then
  echo "$dest"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "guest-image: debootstrap and chroot need root" >&2
  exit 1
fi

# The first archive of the suite among apt's sources (one-line and deb822 formats).
mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk -v suite="$suite" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                                         if ($(i + 1) == suite) { print $i; exit } }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" }
      { types = ""; uris = ""; suites = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/) types = $i; else if ($i ~ /^URIs:/) uris = $i; else if ($i ~ /^Suites:/) suites = $i }
        if (types ~ /[ \t]deb([ \t]|$)/ && (suites " ") ~ ("[ \t]" suite "[ \t]")) {
          split(uris, u, /[ \t]+/); print u[2]; exit } }' "$file"
  done
}
archive=$(mirror | head -n1)
if [[ -z $archive ]]; then
  echo "guest-image: no '$suite' archive among apt's sources (/etc/apt/sources.list*)" >&2
  exit 1
fi

work=$(mktemp -d "$cache/$key.tmp.XXXXXX")
root=$work/root
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

step() { printf 'guest-image: %s (%s)\n' "$1" "$(date +%T)" >&2; }

step "debootstrap $suite from $archive"
debootstrap --variant=minbase --include=systemd-sysv,udev,kmod \
  "$suite" "$root" "$archive" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }

for fs in proc sys dev; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
# No service of the guest starts inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# The guest boots from a virtio disk: its initial ramdisk needs only the modules for
# that (the default takes most of the kernel's and is slow to build), and is built
# once, when the kernel comes in with the rest.
mkdir -p "$root/etc/initramfs-tools/conf.d" "$root/etc/initramfs-tools/hooks"
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/pixmora"
cat >"$root/etc/initramfs-tools/hooks/pixmora" <<'HOOK'
#!/bin/sh
[ "$1" = prereqs ] && exit 0
. /usr/share/initramfs-tools/hook-functions
force_load virtio_pci
force_load virtio_blk
manual_add_modules ext4
HOOK
chmod 755 "$root/etc/initramfs-tools/hooks/pixmora"

step "kernel, 32-bit and 64-bit Wine, Xvfb"
chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 sh -ec '
  dpkg --add-architecture i386
  apt-get update -q
  apt-get install -y -q --no-install-recommends linux-image-amd64 wine wine32:i386 wine64 xvfb
  apt-get clean
  rm -rf /var/lib/apt/lists/*
' >"$work/packages.log" 2>&1 || { tail -n 30 "$work/packages.log" >&2; exit 1; }
rm -f "$root/usr/sbin/policy-rc.d"
for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
  umount "${mounted[i]}"
done
mounted=()

# The guest's first process: mounts what the jobs need and the host's shared folder,
# runs the job from the share, records its status there, then switches the machine off
# (qemu runs with -no-reboot, so it ends).
cat >"$root/sbin/pixmora-init" <<'INIT'
#!/bin/sh
PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
modprobe 9pnet_virtio
modprobe 9p
if mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 share /mnt; then
  echo "pixmora-guest: job starts" > /dev/console
  : > /mnt/started
  HOME=/root sh /mnt/job.sh > /mnt/job.log 2>&1
  echo $? > /mnt/job.status.tmp
  mv /mnt/job.status.tmp /mnt/job.status
  echo "pixmora-guest: job ended with status $(cat /mnt/job.status)" > /dev/console
  sync
  umount /mnt
else
  echo "pixmora-guest: cannot mount the shared folder" > /dev/console
fi
sync
echo o > /proc/sysrq-trigger
sleep 60
INIT
chmod 755 "$root/sbin/pixmora-init"

# One prefix template of each kind (wow64, win32), made by a boot of the finished
# image and kept on its disk: under TCG a first wineboot takes minutes, which every
# lane run would otherwise pay again. The shell folders become real folders (not links
# into $HOME), no crash dialog, the null display driver, and the RegisteredApplications
# key a real Vista or later has, in both registry views of a 64-bit one.
cat >"$root/usr/local/sbin/pixmora-template" <<'TEMPLATE'
#!/bin/bash
# pixmora-template wow64|win32 [LOG_FOLDER]: makes /root/templates/KIND.
set -euo pipefail
kind=$1 logs=${2:-/tmp}
dir=/root/templates/$kind
[[ -f $dir/system.reg ]] && exit 0
export WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$dir.new
if [[ $kind == win32 ]]; then
  export WINEARCH=win32; loader=/usr/lib/wine/wine; display=98
else
  export WINEARCH=win64; loader=/usr/lib/wine/wine64; display=99
fi
rm -rf "$WINEPREFIX"
mkdir -p /root/templates
started=$(date +%s)
# Without a display Wine's desktop process cannot start, and wineboot waits for it;
# the template gets an X server of its own while it is made.
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$logs/template-$kind-xvfb.log" 2>&1 &
xvfb=$!
# Every process wineboot starts, with the time, to see where the minutes go.
WINEDEBUG=fixme-all,+timestamp,+process DISPLAY=":$display" timeout 1500 "$loader" wineboot -i \
  >"$logs/template-$kind.log" 2>&1 || echo "template $kind: wineboot ended with status $?"
# The first process stops waiting for the prefix after 5 minutes, but its making goes
# on: the server ends once all of it has.
timeout 1500 /usr/lib/wine/wineserver -w
kill "$xvfb"
[[ -f $WINEPREFIX/system.reg ]] || { echo "template $kind: wineboot made no registry"; exit 1; }
echo "template $kind: wineboot $(($(date +%s) - started)) s"
find "$WINEPREFIX/drive_c/users" -type l | while read -r link; do
  rm "$link"
  mkdir "$link"
done
"$loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
"$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
"$loader" reg add 'HKLM\Software\RegisteredApplications' /f >/dev/null
if [[ $kind == wow64 ]]; then
  "$loader" reg add 'HKLM\Software\RegisteredApplications' /reg:32 /f >/dev/null
fi
/usr/lib/wine/wineserver -k || true
timeout 120 /usr/lib/wine/wineserver -w
mv "$WINEPREFIX" "$dir"
echo "template $kind: ready after $(($(date +%s) - started)) s"
TEMPLATE
chmod 755 "$root/usr/local/sbin/pixmora-template"

step "disk image"
mkdir "$work/image"
cp "$(ls "$root"/boot/vmlinuz-* | sort -V | tail -n1)" "$work/image/vmlinuz"
cp "$(ls "$root"/boot/initrd.img-* | sort -V | tail -n1)" "$work/image/initrd.img"
# Sparse: the file takes only what is written. Room for both prefix templates and the
# prefixes of two jobs at a time, which a 6 GB disk did not have.
truncate -s 16G "$work/image/disk.img"
mke2fs -q -t ext4 -L pixmora -d "$root" "$work/image/disk.img"

step "prefix templates (a boot of the image)"
share=$work/share
mkdir -p "$share" "$work/image/logs"
# Both kinds at once, one per virtual processor.
cat >"$share/job.sh" <<'JOB'
/usr/local/sbin/pixmora-template wow64 /mnt & wow64=$!
/usr/local/sbin/pixmora-template win32 /mnt & win32=$!
status=0
wait $wow64 || status=1
wait $win32 || status=1
sync
exit $status
JOB
boot_limit=2400
timeout "$boot_limit" qemu-system-x86_64 -accel tcg,thread=multi -cpu qemu64 -smp 2 -m 3072 \
  -nodefaults -no-user-config -display none -no-reboot \
  -kernel "$work/image/vmlinuz" -initrd "$work/image/initrd.img" \
  -append "root=/dev/vda rw console=ttyS0 init=/sbin/pixmora-init panic=-1" \
  -drive "file=$work/image/disk.img,format=raw,if=virtio" \
  -virtfs "local,path=$share,mount_tag=share,security_model=none,id=share" \
  -serial "file:$work/image/logs/console.log" >"$work/image/logs/qemu.log" 2>&1 || true
cp "$share"/*.log "$work/image/logs/" 2>/dev/null || true
if [[ $(cat "$share/job.status" 2>/dev/null) != 0 ]]; then
  failed=$cache/$key.failed
  rm -rf "$failed"
  mv "$work/image/logs" "$failed"
  echo "guest-image: the boot that makes the prefix templates failed or did not end within" \
    "$boot_limit s: see $failed/console.log and $failed/job.log" >&2
  exit 1
fi
grep -h '^template' "$share/job.log" >&2 || true
mv "$work/image" "$dest"
step "ready: $dest"
echo "$dest"

#!/usr/bin/env bash
# Installs from Debian packages everything the builds, the tests and the demo need.
# Does nothing when all of it is present; otherwise one apt-get update, then one
# non-interactive install. Nothing is downloaded from anywhere else.
#   tools/bootstrap.sh          install what is missing
#   tools/bootstrap.sh --check  only report; exit status 1 when something is missing
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ python3
  googletest libgtest-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64
  wine64 xvfb x11-utils imagemagick liblnk-utils
  # Wine's X11 driver loads these when present; the wizard's look depends on them.
  libxrender1 libxrandr2 libxcursor1 libxi6 libxcomposite1 libxinerama1 libxfixes3
  libxxf86vm1 fonts-dejavu-core
  fp-utils
  clang libclang-rt-14-dev cppcheck clang-format
  # The label tests move the pointer and click with it.
  xdotool
  # The benchmark builds the same installer with NSIS and measures peak memory.
  nsis time
  # The release lane: a Debian guest under qemu runs the 32-bit build with 32-bit Wine.
  qemu-system-x86 debootstrap e2fsprogs
  # Release packaging: Authenticode signatures and the throwaway test certificate.
  osslsigncode openssl
  # The release notes name the commit a release was built from.
  git
)

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "installed" ]]; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi
if [[ "${1:-}" == "--check" ]]; then
  echo "missing packages: ${missing[*]}" >&2
  exit 1
fi

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "bootstrap: need root (or sudo) to install: ${missing[*]}" >&2
  exit 1
fi

echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Makes a release of the setup: builds the win32 preset in a fresh build folder, signs
# pm_uninstall.exe, builds the setup around the signed uninstaller, signs the setup,
# and writes the setup, SHA256SUMS and RELEASE.txt into dist/.
#
#   tools/release.sh [--out DIR] [--build-dir DIR] [--allow-dirty]
#
#   --out DIR        where the release goes (default dist/); files of an earlier
#                    release there are replaced, anything else makes the script stop
#   --build-dir DIR  the build folder (default build/release), emptied first
#   --allow-dirty    build a work tree with uncommitted changes (RELEASE.txt says so);
#                    without it such a tree is refused, so a release is its commit
#
# Signing (Authenticode, SHA-256, with osslsigncode), from the environment:
#   PIXMORA_SIGN_PKCS12     PKCS#12 file with the code-signing certificate, its key
#                           and any intermediate certificates
#   PIXMORA_SIGN_PASSWORD   that file's password; it reaches osslsigncode and openssl
#                           through a pipe, never on a command line, and the builds
#                           do not inherit it
#   PIXMORA_SIGN_TIMESTAMP  optional address of an RFC 3161 time-stamp server, so the
#                           signatures stay valid after the certificate expires
# Without PIXMORA_SIGN_PKCS12 the release is unsigned, and the script says so.
#
# The unsigned programs are the reproducible build's bytes; a signed program differs
# from them only by its signature (osslsigncode remove-signature gives them back).
set -euo pipefail

password=${PIXMORA_SIGN_PASSWORD-}
unset PIXMORA_SIGN_PASSWORD

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/dist
build=$root/build/release
allow_dirty=
while [[ $# -gt 0 ]]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --allow-dirty) allow_dirty=1; shift ;;
    *) echo "release: unknown argument $1 (see the head of $0)" >&2; exit 2 ;;
  esac
done
out=$(realpath -m "$out")
build=$(realpath -m "$build")
cd "$root"  # the presets are found in the current folder

name=release
source tools/release-build.sh
step() { printf '== %s\n' "$*"; }

# --- what is released -----------------------------------------------------------
version=$(head -n 1 "$root/VERSION")
commit=$(git -C "$root" rev-parse HEAD)
source_note="commit $commit"
if [[ -n $(git -C "$root" status --porcelain --untracked-files=no) ]]; then
  [[ -n $allow_dirty ]] || fail "the work tree has uncommitted changes; commit them (or pass --allow-dirty for a trial release)"
  source_note="commit $commit with uncommitted changes (a trial release, not reproducible from the commit alone)"
fi

# --- the certificate ------------------------------------------------------------
pkcs12=${PIXMORA_SIGN_PKCS12-}
signer=
if [[ -n $pkcs12 ]]; then
  [[ -r $pkcs12 ]] || fail "PIXMORA_SIGN_PKCS12 names $pkcs12, which cannot be read"
  command -v osslsigncode >/dev/null || fail "osslsigncode is missing (tools/bootstrap.sh installs it)"
  if ! certificate=$(printf '%s' "$password" |
      openssl pkcs12 -in "$pkcs12" -nokeys -clcerts -passin stdin 2>/dev/null |
      openssl x509 -noout -subject -fingerprint -sha256 -nameopt RFC2253 2>/dev/null); then
    fail "cannot open $pkcs12 (is PIXMORA_SIGN_PASSWORD right?)"
  fi
  signer=$(sed -n 's/^subject=//p' <<<"$certificate")
  fingerprint=$(sed -n 's/^sha256 Fingerprint=//Ip' <<<"$certificate")
fi

# Signs $1 into $2, with the description $3 shown by Windows' elevation prompt.
sign() {
  local options=(-pkcs12 "$pkcs12" -readpass - -h sha256 -n "$3")
  [[ -z ${PIXMORA_SIGN_TIMESTAMP-} ]] || options+=(-ts "$PIXMORA_SIGN_TIMESTAMP")
  if ! printf '%s' "$password" | osslsigncode sign "${options[@]}" -in "$1" -out "$2" >>"$work/sign.log" 2>&1; then
    cat "$work/sign.log" >&2
    fail "signing $1 failed"
  fi
}

# --- the build --------------------------------------------------------------------
step "building the win32 preset from $source_note in $build"
build_uninstaller "$build"

# The uninstaller is signed before it goes into the setup, so the installed copy
# carries a signature too.
uninstaller=$work/pm_uninstall.exe
if [[ -n $pkcs12 ]]; then
  step "signing pm_uninstall.exe"
  sign "$build/payload/files/pm_uninstall.exe" "$uninstaller" "Pixmora uninstaller"
else
  cp "$build/payload/files/pm_uninstall.exe" "$uninstaller"
fi
build_setup_around "$build" "$uninstaller"

setup=$work/pixmora-setup.exe
if [[ -n $pkcs12 ]]; then
  step "signing pixmora-setup.exe"
  sign "$build/pixmora-setup.exe" "$setup" "Pixmora Setup"
else
  cp "$build/pixmora-setup.exe" "$setup"
fi

# --- dist/ ----------------------------------------------------------------------------
if [[ -d $out ]]; then
  stray=$(ls -A "$out" | grep -vxE 'pixmora-setup\.exe|SHA256SUMS|RELEASE\.txt' || true)
  [[ -z $stray ]] || fail "$out holds other files than a release ($stray): not replacing it"
  rm -f "$out/pixmora-setup.exe" "$out/SHA256SUMS" "$out/RELEASE.txt"
fi
mkdir -p "$out"
cp "$setup" "$out/pixmora-setup.exe"
(cd "$out" && sha256sum pixmora-setup.exe >SHA256SUMS)
sha=$(cut -d' ' -f1 "$out/SHA256SUMS")
size=$(stat -c %s "$out/pixmora-setup.exe")

if [[ -n $pkcs12 ]]; then
  signature="Signed (Authenticode, SHA-256) by: $signer
Certificate SHA-256 fingerprint: $fingerprint
The uninstaller inside the setup, pm_uninstall.exe, is signed with the same certificate."
  check_signature="- Signature: on Windows, the file's Properties, Digital Signatures, shows the
  signer above, and PowerShell's  Get-AuthenticodeSignature .\\pixmora-setup.exe
  reports Valid. Elsewhere:  osslsigncode verify -in pixmora-setup.exe  (add
  -CAfile with the signer's certificate chain when it is not in the system's store)
  and compare the certificate's fingerprint with the one above."
else
  signature="NOT SIGNED: this release carries no Authenticode signature."
  check_signature="- Signature: none to check; Windows will name no publisher for this file."
fi

cat >"$out/RELEASE.txt" <<EOF
Pixmora $version setup

File: pixmora-setup.exe, $size bytes
SHA-256: $sha
Built from $source_note
by tools/release.sh (win32 preset).
$signature

How to verify
- Checksum: next to the download,  sha256sum -c SHA256SUMS  must say OK; on
  Windows,  Get-FileHash pixmora-setup.exe  (PowerShell) must show the SHA-256 above.
$check_signature
- Rebuild: with that commit checked out,  tools/check-release.sh pixmora-setup.exe
  builds it again and compares: without their signatures, the setup and the
  uninstaller inside it are the build's bytes (see "Making a release" in the README).
EOF

step "release in $out"
if [[ -n $pkcs12 ]]; then
  echo "signed by $signer"
else
  echo "NOT SIGNED: no certificate given (set PIXMORA_SIGN_PKCS12 and PIXMORA_SIGN_PASSWORD to sign)"
fi
cat "$out/SHA256SUMS"

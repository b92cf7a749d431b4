r"""The signed release in the release lane's guest: the i686 setup that tools/release.sh
signed (the release.make fixture of tests/release) installs silently on a 64-bit
(WoW64) prefix, the uninstaller it installs is the signed one and still verifies, and
that signed uninstaller removes the installation. A boot of its own, after the lane's
(label release), since it needs the signed release first (label signed)."""

import os
import subprocess
import sys
import tempfile
import unittest

import guest
import harness

sys.path.insert(0, os.path.join(harness.SOURCE_DIR, "tools"))
import peimage  # noqa: E402

FOLDER = r"C:\Program Files (x86)\Pixmora"
UNINSTALL_KEY = r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Pixmora"
INSTALLED = 0

JOB = r"""
new_prefix wow64
put pixmora-setup.exe 'C:\Downloads'
run_exact install 'C:\work' 'C:\Downloads\pixmora-setup.exe /silent /group=1 /desktop=1'
snapshot installed
run_exact uninstall 'C:\work' '"%(folder)s\pm_uninstall.exe" /silent'
wait_gone 'pm_uninstall[.]exe'
snapshot uninstalled
""" % {"folder": FOLDER}


def release_file(*parts):
    work = os.environ.get("PIXMORA_RELEASE_WORK", os.path.join(harness.SOURCE_DIR, "build", "host", "release"))
    path = os.path.join(work, *parts)
    if not os.path.isfile(path):
        raise harness.HarnessError("%s is missing: the release.make fixture (tests/release) makes it" % path)
    return path


class SignedReleaseGuestTest(unittest.TestCase):
    labels = ("release", "signed")
    timeout = 1800

    def test_signed_i686_setup_installs_silently_in_the_guest(self):
        setup = release_file("dist", "pixmora-setup.exe")
        job = guest.Job("signed-release", JOB, {"pixmora-setup.exe": setup}, timeout=1500)
        result = guest.run([job], folder=os.path.join(guest.lane_dir(), "signed"))["signed-release"].check()
        self.assertEqual(result.status("install"), INSTALLED)

        installed = result.prefix("installed")
        embedded = peimage.read(setup).resource("EXE", 138)
        self.assertEqual(installed.read_bytes(FOLDER + r"\pm_uninstall.exe"), embedded)
        with open(guest.win32_built(os.path.join("payload", "files", "pxmain32.exe")), "rb") as f:
            self.assertEqual(installed.read_bytes(FOLDER + r"\pxmain32.exe"), f.read())
        with tempfile.NamedTemporaryFile(suffix=".exe") as copy:
            copy.write(embedded)
            copy.flush()
            verify = subprocess.run(["osslsigncode", "verify", "-CAfile", release_file("keys", "cert.pem"),
                                     "-in", copy.name], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    universal_newlines=True)
        self.assertEqual(verify.returncode, 0, verify.stdout)
        self.assertTrue(installed.registry().has_key(UNINSTALL_KEY))

        self.assertEqual(result.status("uninstall"), 0)
        removed = result.prefix("uninstalled")
        self.assertFalse(removed.registry().has_key(UNINSTALL_KEY))
        self.assertFalse(removed.exists(FOLDER + r"\pxmain32.exe"))

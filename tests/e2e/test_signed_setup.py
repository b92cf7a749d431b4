"""A signed setup under Wine: the signature, appended after the program's image, must
not disturb the setup's reading of its own payload resources. The win64 build is
signed here with a throwaway certificate as tools/release.sh signs the i686 one."""

import os
import sys
import tempfile

import harness
from test_silent_install import INSTALLED, SilentInstallCase

sys.path.insert(0, os.path.join(harness.SOURCE_DIR, "tests", "release"))
sys.path.insert(0, os.path.join(harness.SOURCE_DIR, "tools"))
import peimage  # noqa: E402
import testcert  # noqa: E402


class SignedSetupTest(SilentInstallCase):
    labels = ("e2e",)

    def test_signed_setup_installs_silently(self):
        with tempfile.TemporaryDirectory(dir=harness.Config.work_dir) as scratch:
            pkcs12, _, password = testcert.make(os.path.join(scratch, "keys"))
            signed = os.path.join(scratch, "pixmora-setup.exe")
            testcert.sign(harness.Config.setup_exe(), signed, pkcs12, password)
            self.assertTrue(peimage.read(signed).signed())
            self.wine.copy_in(signed, r"C:\Downloads\pixmora-setup.exe")
        run = self.wine.run_exact(r"C:\Downloads\pixmora-setup.exe /silent /desktop=1")
        self.assertEqual(run.status, INSTALLED)
        self.assert_payload_in(harness.PROGRAM_FILES + r"\Pixmora")
        self.assertTrue(self.wine.exists(self.wine.user_folder(harness.USER_DESKTOP) + r"\Pixmora.lnk"))

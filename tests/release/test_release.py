"""Checks of a release: the version resources of the setup and the uninstaller, and
the signed release that make_release.py made (its signatures, checksum, notes, and
that no secret leaked on the way).

    PIXMORA_WIN32_DIR=... PIXMORA_WIN64_DIR=... python3 -m unittest test_release.VersionResourceTest
    PIXMORA_RELEASE_WORK=... python3 -m unittest test_release.SignedReleaseTest
    PIXMORA_RELEASE_WORK=... PIXMORA_WIN32_DIR=... python3 -m unittest test_release.UnsignedReleaseTest
"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("PIXMORA_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
import peimage  # noqa: E402
import testcert  # noqa: E402

RELEASE = "4.41"
# What Windows shows in a file's properties, for the two programs of a release.
RELEASE_VALUES = {"FileVersion#": "4.41.0.0", "ProductVersion#": "4.41.0.0", "FileVersion": RELEASE,
                  "ProductVersion": RELEASE, "ProductName": "Pixmora", "CompanyName": "Orvel Dunmark"}
PROGRAMS = (
    ("pixmora-setup.exe", "Pixmora Setup"),
    ("pm_uninstall.exe", "Pixmora uninstaller"),
)
UNINSTALLER = ("EXE", 138)  # the setup's resource that becomes pm_uninstall.exe


def expected_values(name, description):
    return dict(RELEASE_VALUES, FileDescription=description, OriginalFilename=name)


class VersionResourceTest(unittest.TestCase):
    """Both builds; the stand-in viewer keeps a version of its own."""

    def test_programs_carry_the_release(self):
        rows = [("setup", "pixmora-setup.exe", expected_values(*PROGRAMS[0])),
                ("uninstaller", os.path.join("payload", "files", "pm_uninstall.exe"),
                 expected_values(*PROGRAMS[1])),
                ("viewer stand-in", os.path.join("payload", "files", "pxmain32.exe"),
                 {"FileVersion#": "4.4.1.0", "FileVersion": "4.4.1.0", "ProductName": "Pixmora",
                  "OriginalFilename": "pxmain32.exe", "FileDescription": "Pixmora image viewer"})]
        for build in ("PIXMORA_WIN32_DIR", "PIXMORA_WIN64_DIR"):
            for label, relative, expected in rows:
                with self.subTest(build=build, file=label):
                    values = peimage.read(os.path.join(os.environ[build], relative)).version()
                    self.assertEqual({k: values.get(k) for k in expected}, expected)


class CertificateRefusedTest(unittest.TestCase):
    """A certificate that cannot be used stops the release before anything is built."""

    def test_unusable_certificate(self):
        with tempfile.TemporaryDirectory() as scratch:
            pkcs12, _, password = testcert.make(os.path.join(scratch, "keys"))
            rows = (("wrong password", pkcs12, password + "x", "cannot open"),
                    ("no such file", os.path.join(scratch, "missing.p12"), password, "cannot be read"))
            for label, path, given, message in rows:
                with self.subTest(label):
                    out, build = os.path.join(scratch, "dist"), os.path.join(scratch, "build")
                    env = dict(os.environ, PIXMORA_SIGN_PKCS12=path, PIXMORA_SIGN_PASSWORD=given)
                    result = subprocess.run(
                        ["bash", os.path.join(SOURCE_DIR, "tools", "release.sh"), "--allow-dirty",
                         "--out", out, "--build-dir", build], env=env, stdout=subprocess.PIPE,
                        stderr=subprocess.STDOUT, universal_newlines=True, timeout=60)
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(message, result.stdout)
                    self.assertNotIn(given, result.stdout)
                    self.assertFalse(os.path.exists(out) or os.path.exists(build), result.stdout)


class UnsignedReleaseTest(unittest.TestCase):
    """Without a certificate the release is made all the same, says so, and is the
    reproducible build: its clean build, in a folder whose path has another length,
    gives the same bytes as the win32 build the test command made."""

    def test_without_certificate_the_release_is_the_win32_build(self):
        work = os.path.join(os.environ["PIXMORA_RELEASE_WORK"], "unsigned")
        built = os.path.realpath(os.environ["PIXMORA_WIN32_DIR"])
        build = os.path.join(work, "build")
        while len(build) == len(built):
            build += "-x"
        out = os.path.join(work, "dist")
        env = {k: v for k, v in os.environ.items() if not k.startswith("PIXMORA_SIGN_")}
        result = subprocess.run(
            ["bash", os.path.join(SOURCE_DIR, "tools", "release.sh"), "--allow-dirty", "--out", out,
             "--build-dir", build], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            universal_newlines=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("NOT SIGNED: no certificate given", result.stdout)
        self.assertEqual(sorted(os.listdir(out)), ["RELEASE.txt", "SHA256SUMS", "pixmora-setup.exe"])
        with open(os.path.join(out, "RELEASE.txt")) as f:
            self.assertIn("NOT SIGNED: this release carries no Authenticode signature.", f.read())
        check = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=out, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, universal_newlines=True)
        self.assertEqual(check.stdout, "pixmora-setup.exe: OK\n")

        setup = peimage.read(os.path.join(out, "pixmora-setup.exe"))
        self.assertFalse(setup.signed())
        self.assertFalse(peimage.PeImage(setup.resource(*UNINSTALLER)).signed())
        with open(os.path.join(built, "pixmora-setup.exe"), "rb") as f:
            expected = f.read()
        if setup.data != expected:
            first = next((i for i, (a, b) in enumerate(zip(setup.data, expected)) if a != b),
                         min(len(setup.data), len(expected)))
            self.fail("the release's setup (%d bytes, built in %s) differs from %s (%d bytes) from "
                      "offset 0x%x on: the build is not reproducible, or that build is not of "
                      "this tree" % (len(setup.data), build, built, len(expected), first))


class SignedReleaseTest(unittest.TestCase):
    work = os.environ.get("PIXMORA_RELEASE_WORK", "")

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def read(self, *parts):
        with open(self.path(*parts), errors="replace") as f:
            return f.read()

    def setUp(self):
        if not os.path.isfile(self.path("dist", "pixmora-setup.exe")):
            self.fail("no signed release in %s: the fixture release.make failed" % self.work)
        self.setup = self.path("dist", "pixmora-setup.exe")
        self.scratch = tempfile.TemporaryDirectory(dir=self.work)
        self.uninstaller = os.path.join(self.scratch.name, "pm_uninstall.exe")
        with open(self.uninstaller, "wb") as f:
            f.write(peimage.read(self.setup).resource(*UNINSTALLER))

    def tearDown(self):
        self.scratch.cleanup()

    def test_secrets_stay_off_command_lines_logs_and_builds(self):
        password = self.read("keys", "password")
        calls = self.read("spy", "calls.log")
        for name in ("spy/calls.log", "release.log", "dist/RELEASE.txt", "build/release/sign.log"):
            self.assertNotIn(password, self.read(*name.split("/")), name)
        self.assertNotIn("[password in environment]", calls)
        self.assertEqual(sorted(os.listdir(self.path("dist"))), ["RELEASE.txt", "SHA256SUMS", "pixmora-setup.exe"])
        # The uninstaller is signed first: the setup embeds the signed copy.
        signed = [line.split(" -in ", 1)[1].split()[0] for line in calls.splitlines()
                  if line.startswith("osslsigncode sign ")]
        self.assertEqual([os.path.basename(p) for p in signed], ["pm_uninstall.exe", "pixmora-setup.exe"])

    def test_signatures_verify_against_the_certificate(self):
        for label, program in (("setup", self.setup), ("embedded uninstaller", self.uninstaller)):
            with self.subTest(program=label):
                result = subprocess.run(["osslsigncode", "verify", "-CAfile", self.path("keys", "cert.pem"),
                                         "-in", program], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        universal_newlines=True)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertIn("Signature verification: ok", result.stdout)
                self.assertIn("Pixmora Test Signing", result.stdout)

    def test_checksum_and_release_notes(self):
        result = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=self.path("dist"),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "pixmora-setup.exe: OK\n")
        notes = self.read("dist", "RELEASE.txt")
        commit = subprocess.run(["git", "-C", SOURCE_DIR, "rev-parse", "HEAD"], stdout=subprocess.PIPE,
                                universal_newlines=True, check=True).stdout.strip()
        self.assertTrue(notes.startswith("Pixmora %s setup\n" % RELEASE), notes)
        self.assertIn("Built from commit " + commit, notes)
        self.assertIn(self.read("dist", "SHA256SUMS").split()[0], notes)
        self.assertIn("CN=Pixmora Test Signing", notes)
        self.assertNotIn("NOT SIGNED", notes)

    def test_signed_programs_keep_their_version_resources(self):
        for (name, description), program in zip(PROGRAMS, (self.setup, self.uninstaller)):
            with self.subTest(program=name):
                values = peimage.read(program).version()
                expected = expected_values(name, description)
                self.assertEqual({k: values.get(k) for k in expected}, expected)


if __name__ == "__main__":
    unittest.main()

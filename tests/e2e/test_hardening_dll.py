"""DLL planting: a setup runs from a downloads folder, where anyone may leave a DLL
named like a system one. The setup must run no code from its own folder.

Two halves:
- Its import table names only DLLs that Windows always takes from the system folder
  (read with objdump, no Wine needed).
- Under Wine, a version.dll planted beside the setup (tests/e2e/win/plantedversion.c)
  logs every process that loads it and every call into it, with the calling module.
  The loader is told to prefer a native version.dll, as Windows would take one from
  the program's folder.

Under Wine 8, user32 itself imports version.dll. So with that override every program
that imports user32 loads the planted DLL while it starts, before any of its own code
runs; the control case shows it for a helper program. Windows' user32 has no such
import, and the setup's own imports are checked by the first half. What the setup's
code decides is whether it calls into that module: it must reach version information
only through the system folder's version.dll, named by its full path, so that neither
a planted file nor a planted module already loaded under that name is used.
"""

import os
import re
import subprocess
import unittest

import harness
import wizdriver
from test_payload import RT_MANIFEST, PeFile

# DLLs that Windows maps from the system folder whatever lies beside a program: the
# KnownDLLs of the systems the setup supports.
KNOWN_DLLS = {"advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
              "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "shell32.dll", "shlwapi.dll", "user32.dll"}
# Not a KnownDLL, but bound by the manifest to the side-by-side assembly of common
# controls 6.0, which the loader takes before any folder is searched.
MANIFEST_BOUND = {"comctl32.dll"}

OBJDUMP = "x86_64-w64-mingw32-objdump"
# The harness's overrides, and a native version.dll preferred over the builtin one.
OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d;version=n,b"
FOLDER = r"C:\Downloads"
SETUP = FOLDER + r"\pixmora-setup.exe"
PLANTED_LOG = FOLDER + r"\planted-version.log"
WIZARD_LEFT = 3


class StaticImportsTest(unittest.TestCase):
    def objdump(self):
        done = subprocess.run([harness.program(OBJDUMP), "-p", harness.Config.setup_exe()], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60, check=True)
        return done.stdout.decode("ascii", "replace")

    def test_imports_only_dlls_the_system_takes_from_its_own_folder(self):
        report = self.objdump()
        imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", report)}
        self.assertIn("kernel32.dll", imported, "objdump listed no imports:\n" + report[:2000])
        self.assertLessEqual(imported, KNOWN_DLLS | MANIFEST_BOUND)
        # Nothing loaded later by name behind the program's back either.
        delay = re.search(r"Entry d ([0-9a-fA-F]+) ([0-9a-fA-F]+) Delay Import Directory", report)
        self.assertIsNotNone(delay, "objdump printed no delay-import entry")
        self.assertEqual(int(delay.group(2), 16), 0, "the setup has delay-loaded imports")

    def test_common_controls_come_from_the_manifest_binding(self):
        manifests = [data for (kind, _), data in PeFile(harness.Config.setup_exe()).resources().items()
                     if kind == RT_MANIFEST]
        self.assertEqual(len(manifests), 1)
        self.assertRegex(manifests[0].decode("utf-8"),
                         r'name="Microsoft.Windows.Common-Controls"\s+version="6.0.0.0"')


class PlantedCase(harness.WineTestCase):
    """A prefix that prefers a native version.dll, with the planted one, the setup and
    the helper programs in C:\\Downloads."""

    def setUp(self):
        super().setUp()
        self.wine.env_extra["WINEDLLOVERRIDES"] = OVERRIDES
        self.wine.stop()  # the next command starts a server with the override
        planted = harness.Config.built(os.path.join("tests", "e2e", "win", "planted", "version.dll"))
        self.wine.copy_in(planted, FOLDER + r"\version.dll")
        self.wine.copy_in(harness.Config.setup_exe(), SETUP)

    def take_log(self):
        """The planted DLL's lines since the last call, as (event, detail, module)."""
        if not self.wine.exists(PLANTED_LOG):
            return []
        path = self.wine.unix_path(PLANTED_LOG)
        with open(path, "rb") as f:
            lines = f.read().decode("cp1252").splitlines()
        os.remove(path)
        return [tuple(line.split(" ", 2)) for line in lines if line]

    def assert_setup_never_used_it(self, events):
        """Only the start-up load that every user32 program gets under Wine; no call
        from the setup's code, and no load of its own."""
        setup_loads = [e for e in events if e[0] == "load" and e[2].lower() == SETUP.lower()]
        self.assertEqual(setup_loads, [("load", "static", SETUP)], events)
        calls_from_setup = [e for e in events if e[0] == "call" and e[2].lower() == SETUP.lower()]
        self.assertEqual(calls_from_setup, [], "the setup called into the planted version.dll")


class PlantedVersionDllTest(PlantedCase):
    def test_programs_beside_it_do_pick_it_up(self):
        # Without these the cases below could pass by never planting anything.
        launcher = self.wine.copy_in(harness.Config.launcher_exe(), FOLDER + r"\launch.exe")
        self.wine.wine(launcher, "-w", "NoSuchWindowClass", "0", label="control-user32")
        self.assertEqual(self.take_log(), [("load", "static", launcher)])

        probe = self.wine.copy_in(harness.Config.test_program("verprobe.exe"), FOLDER + r"\verprobe.exe")
        result = self.wine.wine(probe, r"C:\windows\system32\kernel32.dll", label="control-import")
        self.assertEqual(result.status, 0, result.stdout)
        events = self.take_log()
        self.assertIn(("load", "static", probe), events)
        self.assertIn(("call", "GetFileVersionInfoSizeA", probe), events)

    def test_silent_install_reads_versions_from_the_system_folder_only(self):
        # A newer Glyphs.dll in the destination: the keep rule must read its version,
        # which it can only do through a working version.dll.
        newer = os.path.join(harness.Config.win64_dir, "payload", "variants", "Glyphs-4.4.0.0.dll")
        target = r"C:\Pix\Plugins\Glyphs.dll"
        self.wine.copy_in(newer, target)
        run = self.wine.run_exact(SETUP + r" /silent /folder=C:\Pix", cwd=FOLDER)
        self.assertEqual(run.status, 0)
        with open(newer, "rb") as f:
            self.assertEqual(self.wine.read_bytes(target), f.read(), "the newer plug-in was not kept")
        self.assertEqual(len(self.wine.files_under(r"C:\Pix")), 31)
        self.assert_setup_never_used_it(self.take_log())


class PlantedVersionDllWizardTest(PlantedCase):
    labels = ("wizard",)
    display = True

    def test_wizard_welcome_page_does_not_use_it(self):
        wizard = wizdriver.Wizard(self.wine, command_line=SETUP, cwd=FOLDER).start()
        self.assertEqual(wizard.drive("page")["page"], "0")
        wizard.drive("exit", "wait-box", "answer yes", "wait-gone")
        self.assertEqual(wizard.wait_exit(), WIZARD_LEFT)
        self.assert_setup_never_used_it(self.take_log())


if __name__ == "__main__":
    unittest.main()

"""Faults around the silent install under Wine: a destination that is a file, places
the setup may not write to (the current folder that takes the log, files and folders
of an earlier install), and a drive that fills up while the payload is written.
Each failure leaves the program folder as it was.

Wine runs as root here, and root writes through permission bits. So the cases that
need a real denial drop the capability to override them (CAP_DAC_OVERRIDE and
CAP_DAC_READ_SEARCH) from this test process's bounding set before the prefix's first
Wine program starts: every program started from then on, the wine server included,
is held to the permission bits like any other user, while the test process itself
keeps them to clean up. Each ctest test is a process of its own, so nothing else is
affected. Before relying on a denial a case shows that it holds."""

import contextlib
import ctypes
import os
import subprocess
import unittest

import harness
from test_payload import PAYLOAD_MANIFEST
from test_payload_rollback import folder_state
from test_silent_install import (FAILED, INSTALLED, STRING_7, STRING_10, STRING_11, VIEWER_RUNNING,
                                 SilentInstallCase, crlf)

PR_CAPBSET_DROP = 24
CAP_DAC_OVERRIDE = 1
CAP_DAC_READ_SEARCH = 2


def hold_children_to_permissions():
    """Programs started from now on obey permission bits even as root; False when
    that cannot be arranged (and root would still write anywhere)."""
    if os.geteuid() != 0:
        return True
    libc = ctypes.CDLL(None, use_errno=True)
    return all(libc.prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) == 0 for cap in (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH))


def writable_for_programs(unix_path):
    """Whether a program started now may write to the path (asked of a child process,
    which is held to the same rules as the Wine programs)."""
    return subprocess.run(["sh", "-c", 'test -w "$1"', "sh", unix_path]).returncode == 0


def entries(wine, cwd):
    data = wine.install_log(cwd)
    return None if data is None else [e.raw for e in harness.parse_install_log(data)]


class DestinationIsAFileTest(SilentInstallCase):
    def test_folder_that_is_a_file_or_below_one(self):
        self.wine.write_file(r"C:\PixFile", b"a file, not a folder")
        for index, folder in enumerate([r"C:\PixFile", "C:\\PixFile\\", r"C:\PixFile\Sub"]):
            with self.subTest(folder=folder):
                cwd = r"C:\run%d" % index
                run = self.wine.run_setup("/silent /folder=" + folder, cwd=cwd)
                self.assertEqual(run.status, FAILED)
                self.assertEqual(entries(self.wine, cwd), [crlf(STRING_11 + ": " + folder.rstrip("\\") + "\\")])
        self.assertEqual(self.wine.read_bytes(r"C:\PixFile"), b"a file, not a folder")
        self.assertFalse(self.wine.registry().has_key(r"HKCR\Pixmora"))


class WriteProtectionTest(SilentInstallCase):
    def setUp(self):
        if not hold_children_to_permissions():
            self.skipTest("cannot drop the capability to override permission bits")
        super().setUp()

    def make_read_only_folder(self, win_path):
        path = self.wine.unix_path(win_path)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, 0o555)
        self.assertFalse(writable_for_programs(path), "the denial does not hold")
        return path

    def test_log_in_a_read_only_current_folder(self):
        # The log is lost, nothing else: the exit status still tells the caller.
        self.make_read_only_folder(r"C:\ro")
        self.wine.write_file(r"C:\Seven\px_about.txt\blocker", b"")  # a folder where a file belongs
        rows = [
            ("installed", r"/silent /folder=C:\Pix", INSTALLED),
            ("a file cannot be written", r"/silent /folder=C:\Seven", FAILED),
            ("viewer running", r"/silent /folder=C:\Blocked", VIEWER_RUNNING),
        ]
        for name, args, status in rows:
            with self.subTest(name):
                viewer = self.wine.start_viewer() if status == VIEWER_RUNNING else None
                try:
                    run = self.wine.run_setup(args, cwd=r"C:\ro")
                finally:
                    if viewer:
                        self.wine.stop_viewer(viewer)
                self.assertEqual(run.status, status)
                self.assertEqual(os.listdir(self.wine.unix_path(r"C:\ro")), [])
        self.assert_payload_in(r"C:\Pix")
        self.assertEqual(self.wine.files_under(r"C:\Seven"), [r"px_about.txt\blocker"])
        self.assertFalse(self.wine.exists(r"C:\Blocked"))
        # The same failure from a folder that takes the log gets its entry.
        run = self.wine.run_setup(r"/silent /folder=C:\Seven", cwd=r"C:\rw")
        self.assertEqual(run.status, FAILED)
        self.assertEqual(entries(self.wine, r"C:\rw"), [crlf("C:\\Seven\\: " + STRING_7)])

    def test_read_only_files_of_an_earlier_install_are_replaced(self):
        folder = r"C:\Pix"
        for name, _, _ in PAYLOAD_MANIFEST:
            self.wine.write_file(folder + "\\" + name, b"earlier " + name.encode())
            os.chmod(self.wine.unix_path(folder + "\\" + name), 0o444)  # Wine's read-only mark
        self.assertFalse(writable_for_programs(self.wine.unix_path(folder + r"\pxmain32.exe")))
        run = self.wine.run_setup("/silent /folder=" + folder)
        self.assertEqual(run.status, INSTALLED)
        self.assertIsNone(self.wine.install_log())
        self.assert_payload_in(folder)
        for name, _, _ in PAYLOAD_MANIFEST:
            mode = os.stat(self.wine.unix_path(folder + "\\" + name)).st_mode
            self.assertTrue(mode & 0o200, "%s is still read-only" % name)

    def test_read_only_subfolder_of_an_earlier_install(self):
        # Files can be made writable again; a folder that takes no new file cannot.
        self.make_read_only_folder(r"C:\Pix\Plugins")
        run = self.wine.run_setup(r"/silent /folder=C:\Pix /group=1")
        self.assertEqual(run.status, FAILED)
        self.assertEqual(entries(self.wine, r"C:\work"), [crlf("C:\\Pix\\: " + STRING_7)])
        # The files that could be written outside it are taken back too.
        self.assertEqual(self.wine.files_under(r"C:\Pix"), [])
        self.assertEqual(os.listdir(self.wine.unix_path(r"C:\Pix")), ["Plugins"])
        self.assertFalse(self.wine.exists(self.wine.user_folder(harness.USER_PROGRAMS) + r"\Pixmora"))


class FullDriveTest(SilentInstallCase):
    """Drive F: is a tmpfs of 480 KiB: the first sixteen payload files (about 430 KiB
    in whole pages) fit, Glyphs.dll does not."""

    SIZE = "480k"

    def setUp(self):
        super().setUp()
        # Beside the prefix, not in it, so that a mount left by an interrupted run is
        # found and dropped here rather than breaking the prefix's removal.
        self.mount_point = os.path.join(os.path.dirname(self.wine.root), "small-drive")
        if os.path.ismount(self.mount_point):
            subprocess.run(["umount", "-l", self.mount_point], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.makedirs(self.mount_point, exist_ok=True)
        done = subprocess.run([harness.program("mount"), "-t", "tmpfs", "-o", "size=%s,mode=0755" % self.SIZE, "pixmora-full",
                               self.mount_point], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)
        if done.returncode != 0:
            self.skipTest("cannot mount a small file system here: %s" % done.stdout.decode(errors="replace"))
        # Runs before the base class's own cleanups, so it stops the wine server
        # itself: the server must let go of the drive before it is unmounted.
        self.addCleanup(self.unmount)
        self.wine.map_drive("f", self.mount_point)

    def unmount(self):
        self.wine.stop()
        with contextlib.suppress(Exception):
            subprocess.run(["umount", self.mount_point], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
            return
        subprocess.run(["umount", "-l", self.mount_point], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_drive_that_fills_up_during_the_payload(self):
        # The drive is left as it was: nothing of a fresh install, and an earlier
        # installation's files (older, smaller versions, one read-only) unchanged.
        rows = [("fresh folder", False), ("earlier installation", True)]
        for index, (name, earlier) in enumerate(rows):
            with self.subTest(name):
                if earlier:
                    for file_name, _, _ in PAYLOAD_MANIFEST:
                        self.wine.write_file("F:\\Pix\\" + file_name, b"older " + file_name.encode())
                    self.wine.wine("cmd", "/c", "attrib", "+r", r"F:\Pix\px_about.txt", check=True, label="attrib")
                before = folder_state(self.wine, "F:\\")
                cwd = r"C:\run%d" % index
                run = self.wine.run_setup(r"/silent /folder=F:\Pix /group=1 /desktop=1 /assoc=1", cwd=cwd)
                self.assertEqual(run.status, FAILED)
                self.assertEqual(entries(self.wine, cwd), [crlf("F:\\Pix\\: " + STRING_7)])
                self.assertEqual(folder_state(self.wine, "F:\\"), before)
        # Nothing after the payload stage: no shortcut or registration.
        self.assertFalse(self.wine.exists(self.wine.user_folder(harness.USER_PROGRAMS) + r"\Pixmora"))
        desktop = self.wine.user_folder(harness.USER_DESKTOP)
        self.assertEqual([f for f in self.wine.files_under(desktop) if f.endswith(".lnk")], [])
        registry = self.wine.registry()
        self.assertFalse(registry.has_key(r"HKCR\Pixmora"))
        self.assertIsNone(registry.data(r"HKCR\.jpg"))


if __name__ == "__main__":
    unittest.main()

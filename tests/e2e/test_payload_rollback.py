"""A failed install leaves the program folder as it was. Under Wine: an earlier
installation of which one file is held open by another program, and a setup ended
while it writes the payload and then run again. Each compares the folder, byte for
byte and with every file's marks, with its state before. (The drive that fills up is
in test_hardening_faults.)"""

import contextlib
import ctypes
import os
import select
import signal
import struct
import time
import unittest

import harness
from test_payload import PAYLOAD_MANIFEST
from test_silent_install import FAILED, INSTALLED, STRING_5, STRING_7, SilentInstallCase, crlf

FOLDER = r"C:\Pix"
HELD = FOLDER + r"\Plugins\Movie.dll"


def folder_state(wine, win_dir):
    """Every folder and file below win_dir, relative: a file as its bytes, its
    permission bits (Wine's read-only mark) and Wine's stored DOS attributes (hidden,
    system)."""
    root = wine.unix_path(win_dir)
    state = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            state[os.path.relpath(os.path.join(folder, name), root)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            try:
                marks = os.getxattr(path, "user.DOSATTRIB")
            except OSError:
                marks = None
            with open(path, "rb") as f:
                state[os.path.relpath(path, root)] = (f.read(), os.stat(path).st_mode & 0o7777, marks)
    return state


def make_earlier_installation(case, wine, folder):
    """An installation by the setup whose files are then all "older versions", some of
    them marked read-only, hidden or system."""
    run = wine.run_setup("/silent /folder=" + folder)
    case.assertEqual(run.status, INSTALLED)
    for name, _, _ in PAYLOAD_MANIFEST:
        wine.write_file(folder + "\\" + name, b"older " + name.encode())
    for mark, name in (("+r", "px_about.txt"), ("+h", r"Plugins\Movie.dll"), ("+h", r"Languages\German.dll"),
                       ("+s", r"Languages\German.dll"), ("+r", r"Html\framepage.html")):
        wine.wine("cmd", "/c", "attrib", mark, folder + "\\" + name, check=True, label="attrib")


class HeldFileTest(SilentInstallCase):
    timeout = 600

    def hold(self, win_path):
        """Starts holdfile.exe on win_path and waits until it holds the file."""
        self.wine._install_helper(harness.Config.test_program("holdfile.exe"))
        ready, release = r"C:\harness\held-ready", r"C:\harness\held-release"
        holder = self.wine.start_exact("holdfile.exe %s %s %s" % (win_path, ready, release))
        deadline = time.monotonic() + 60
        while not self.wine.exists(ready):
            if not holder.running():
                self.fail("holdfile.exe ended before holding %s: %r" % (win_path, holder.wait()))
            if time.monotonic() > deadline:
                self.fail("holdfile.exe did not hold %s within 60 s" % win_path)
            time.sleep(0.05)
        return holder, release

    def let_go(self, holder, release):
        self.wine.write_file(release, b"")
        self.assertEqual(holder.wait().status, 0)

    def test_movie_plugin_held_open_leaves_the_earlier_installation_as_it_was(self):
        make_earlier_installation(self, self.wine, FOLDER)
        before = folder_state(self.wine, FOLDER)
        holder, release = self.hold(HELD)
        try:
            run = self.wine.run_setup(r"/silent /folder=C:\Pix /group=1")
        finally:
            self.let_go(holder, release)
        self.assertEqual(run.status, FAILED)
        self.assertEqual([e.raw for e in self.wine.log_entries()], [crlf("C:\\Pix\\: " + STRING_7)])
        self.assertEqual(folder_state(self.wine, FOLDER), before)
        self.assertFalse(self.wine.exists(self.wine.user_folder(harness.USER_PROGRAMS) + r"\Pixmora"))
        # Once the file is free the same run installs, and leaves nothing of its own.
        run = self.wine.run_setup(r"/silent /folder=C:\Pix")
        self.assertEqual(run.status, INSTALLED)
        self.assert_payload_in(FOLDER)

    def test_held_file_in_a_fresh_folder_leaves_no_payload_file(self):
        # The file held is not the setup's: it stays, and nothing else is left.
        self.wine.write_file(HELD, b"someone else's")
        before = folder_state(self.wine, FOLDER)
        holder, release = self.hold(HELD)
        try:
            run = self.wine.run_setup(r"/silent /folder=C:\Pix")
        finally:
            self.let_go(holder, release)
        self.assertEqual(run.status, FAILED)
        self.assertEqual(folder_state(self.wine, FOLDER), before)


# fanotify: every open of a file in a watched folder waits for the watcher's answer.
FAN_CLASS_CONTENT = 0x04
FAN_CLOEXEC = 0x01
FAN_MARK_ADD = 0x01
FAN_OPEN_PERM = 0x00010000
FAN_EVENT_ON_CHILD = 0x08000000
FAN_ALLOW = 0x01
AT_FDCWD = -100
EVENT = struct.Struct("=IBBHQii")  # event_len, vers, reserved, metadata_len, mask, fd, pid


class OpenGate:
    """Holds the first open of a chosen file in one folder until released, so that a
    test can end a program at that point of its work: whoever opens the file (Wine's
    server, for the program) waits for the answer. Opens of other files pass."""

    def __init__(self, unix_dir):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, os.O_RDONLY | os.O_LARGEFILE)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "fanotify_init")
        self.held = []
        if self.libc.fanotify_mark(self.fd, FAN_MARK_ADD, ctypes.c_uint64(FAN_OPEN_PERM | FAN_EVENT_ON_CHILD),
                                   AT_FDCWD, unix_dir.encode()) != 0:
            error = ctypes.get_errno()
            os.close(self.fd)
            raise OSError(error, "fanotify_mark")

    def answer(self, event_fd):
        os.write(self.fd, struct.pack("=iI", event_fd, FAN_ALLOW))
        os.close(event_fd)

    def wait_for(self, name, running, timeout=60):
        """Lets opens pass until one of `name` (letter case aside), which is held.
        False when running() turned false or the time ran out first."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and running():
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if not ready:
                continue
            data = os.read(self.fd, 4096)
            offset = 0
            while offset < len(data):
                length, _, _, _, _, event_fd, _ = EVENT.unpack_from(data, offset)
                offset += length
                opened = os.path.basename(os.readlink("/proc/self/fd/%d" % event_fd))
                if not self.held and opened.lower() == name.lower():
                    self.held.append(event_fd)
                else:
                    self.answer(event_fd)
            if self.held:
                return True
        return False

    def close(self):
        for event_fd in self.held:
            self.answer(event_fd)
        os.close(self.fd)  # any open still waiting passes


def setup_pids(prefix):
    """Host process ids of pixmora-setup.exe running in this prefix."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        with contextlib.suppress(OSError):
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if b"pixmora-setup.exe" not in f.read().lower():
                    continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if b"WINEPREFIX=" + prefix.encode() + b"\0" in f.read():
                    pids.append(int(entry))
    return pids


class EndedSetupTest(SilentInstallCase):
    timeout = 900

    def test_setup_ended_while_it_writes_is_put_right_by_the_next_run(self):
        rows = [
            # name, the file whose opening ends the setup, a file that shows where it
            # ended, a file of the earlier installation that is missing. The files are
            # looked at (opened) while they are written, so the second row ends at the
            # mark of a file that the earlier installation lacks: it is written only
            # while the rows are put in place.
            ("ended while writing the new files", "~px18.new", "Plugins/~px17.new", None),
            ("ended while putting them in place", "~px18.add", "~px01.old", r"Plugins\Movie.dll"),
        ]
        for index, (name, file_name, witness, missing) in enumerate(rows):
            with self.subTest(name), self.fresh_prefix("ended%d" % index) as wine:
                make_earlier_installation(self, wine, FOLDER)
                if missing:
                    os.remove(wine.unix_path(FOLDER + "\\" + missing))
                before = folder_state(wine, FOLDER)
                wine.install_setup()
                try:
                    gate = OpenGate(wine.unix_path(FOLDER + r"\Plugins"))
                except OSError as error:
                    self.skipTest("cannot hold a file's opening here: %s" % error)
                try:
                    setup = wine.start_exact(r"pixmora-setup.exe /silent /folder=C:\Pix /group=1")
                    self.assertTrue(gate.wait_for(file_name, setup.running), "the setup never opened " + file_name)
                    pids = setup_pids(wine.prefix)
                    self.assertEqual(len(pids), 1, pids)
                    os.kill(pids[0], signal.SIGKILL)
                finally:
                    gate.close()
                setup.wait()
                # Only the stage's own files are new, and no file is cut short: each
                # payload file is the earlier one or the new one, whole.
                ended = folder_state(wine, FOLDER)
                for path, content in ended.items():
                    if path in before:
                        if content != before[path]:
                            with open(harness.Config.payload_file(path.replace("/", "\\")), "rb") as f:
                                self.assertEqual(content[0], f.read(), path)
                    else:
                        self.assertTrue(os.path.basename(path).startswith("~px"), path)
                self.assertIn(witness, ended)
                # The next run puts the earlier installation back before anything else,
                # even one that then fails at once.
                run = wine.run_setup("/silent /folder= /group=1")
                self.assertEqual(run.status, FAILED)
                self.assertEqual([e.raw for e in wine.log_entries()], [crlf(STRING_5 + ": ")])
                self.assertEqual(folder_state(wine, FOLDER), before)
                run = wine.run_setup(r"/silent /folder=C:\Pix")
                self.assertEqual(run.status, INSTALLED)
                self.assert_payload_in(FOLDER, wine)


if __name__ == "__main__":
    unittest.main()

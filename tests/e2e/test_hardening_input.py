"""Bad input to the silent install under Wine: command lines of 2 KB, folders of 258
to 300 characters from the command line and from the registry, a folder whose payload
paths would pass 259 characters, and a settings folder named by a variable of 300
characters. Each run ends with its documented message (or none) and exit status, and
leaves no file under a name that was cut to fit a buffer."""

import os
import unittest

import harness
from test_payload import PAYLOAD_MANIFEST
from test_settings_file import read_ini
from test_silent_install import FAILED, INSTALLED, STRING_5, STRING_7, STRING_11, SilentInstallCase

PROGRAM = "pixmora-setup.exe "
COPY_LENGTH = 519        # characters of the command line that the options are looked up in
FOLDER_VALUE_LENGTH = 252  # 260 minus the 8 of "/folder=", terminator included


def folder_of(length, root):
    """A folder path of exactly `length` characters: root, then levels of ten."""
    path = root
    level = 0
    while len(path) < length:
        path += "\\L%08d" % level
        level += 1
    return path[:length]


def assert_entry(test, wine, cwd, text):
    """The log in cwd holds exactly one entry with this text (line feeds as CR LF)."""
    data = wine.install_log(cwd)
    test.assertIsNotNone(data, "no install log in %s" % cwd)
    test.assertEqual([e.raw for e in harness.parse_install_log(data)], [text.replace("\n", "\r\n")])


def line_of(length, head, tail=""):
    """head, a filler option of x's, then tail: exactly `length` characters."""
    filler = length - len(head) - len(tail) - len(" /pad=")
    return head + " /pad=" + "x" * filler + tail


class CommandLineTest(SilentInstallCase):
    def test_options_after_the_first_519_characters_are_not_seen(self):
        head = PROGRAM + r"/silent /folder=C:\Pix /group=1"
        line = line_of(2048, head, " /desktop=1 /assoc=2")
        self.assertGreater(line.index("/desktop=1"), COPY_LENGTH)
        run = self.wine.run_setup(command_line=line)
        self.assertEqual(run.status, INSTALLED)
        self.assert_payload_in(r"C:\Pix")
        self.assertIsNone(self.wine.install_log())
        programs = self.wine.user_folder(harness.USER_PROGRAMS)
        self.assertTrue(self.wine.exists(programs + r"\Pixmora"), "the Start-menu group was not made")
        desktop = self.wine.user_folder(harness.USER_DESKTOP)
        self.assertEqual([f for f in self.wine.files_under(desktop) if f.endswith(".lnk")], [])
        self.assertIsNone(self.wine.registry().data(r"HKCR\.jpg"), "an association was made")

    def test_a_value_runs_to_the_end_of_the_first_519_characters(self):
        # The folder value starts inside the working copy and goes on past its end.
        head = line_of(COPY_LENGTH - 20, PROGRAM + "/silent")
        line = head + r" /folder=C:\Cut\abcdefghijklmnopqrstuvwxyz" + "z" * 1500
        run = self.wine.run_setup(command_line=line)
        self.assertEqual(run.status, INSTALLED)
        self.assert_payload_in(r"C:\Cut\abcd")
        self.assertEqual(os.listdir(self.wine.unix_path(r"C:\Cut")), ["abcd"])

    def test_two_kilobyte_values(self):
        cut = "C:\\" + "a" * (FOLDER_VALUE_LENGTH - 3)
        rows = [
            # name, command line, status, log entry (None: no log), folder, payload in it
            ("folder of 2 KB, cut to 252 characters: no payload path fits below it",
             PROGRAM + "/silent /folder=C:\\" + "a" * 2040, FAILED, cut + "\\: " + STRING_7, cut, False),
            ("2 KB of blanks between quotes: an empty folder",
             PROGRAM + '/silent /folder="' + " " * 2030 + '"', FAILED, STRING_5 + ": ", None, False),
            # Last: the only row that installs, and so registers an installation.
            ("2 KB of slashes and equals signs: no option at all",
             PROGRAM + "/silent " + "/=" * 1015, INSTALLED, None, harness.PROGRAM_FILES + r"\Pixmora", True),
        ]
        for index, (name, line, status, entry, folder, payload) in enumerate(rows):
            with self.subTest(name):
                self.assertGreaterEqual(len(line), 2048)
                cwd = r"C:\run%d" % index
                run = self.wine.run_setup(command_line=line, cwd=cwd)
                self.assertEqual(run.status, status)
                if entry is None:
                    self.assertIsNone(self.wine.install_log(cwd))
                else:
                    assert_entry(self, self.wine, cwd, entry)
                if payload:
                    self.assert_payload_in(folder)
                elif folder:
                    self.assertFalse(self.wine.exists(folder), "the folder the failed run made is still there")
                if status == FAILED:
                    self.assertFalse(self.wine.exists(harness.PROGRAM_FILES + r"\Pixmora"))


class FolderLengthTest(SilentInstallCase):
    def test_folder_option_of_258_to_300_characters_is_cut_to_252(self):
        # The value is cut at 260 minus the option's name; a folder that long leaves no
        # room for any payload path, so nothing is written, the run says so, and the
        # folder it made is gone again.
        for length in (258, 259, 260, 300):
            with self.subTest(length=length):
                folder = folder_of(length, r"C:\F%d" % length)
                cwd = r"C:\run%d" % length
                run = self.wine.run_setup("/silent /folder=" + folder, cwd=cwd)
                self.assertEqual(run.status, FAILED)
                cut = folder[:FOLDER_VALUE_LENGTH]
                self.assert_one_entry(cwd, cut + "\\: " + STRING_7)
                self.assertFalse(self.wine.exists(r"C:\F%d" % length))
        self.assertFalse(self.wine.registry().has_key(r"HKCR\Pixmora"))

    def test_program_files_folder_of_258_to_300_characters(self):
        # Without "/folder=" the proposal is the Program Files folder plus "Pixmora";
        # this is how folders longer than 252 characters reach the install itself.
        rows = [
            # folder length, status, log entry for the folder, where the payload goes
            (258, FAILED, lambda f: f + "\\: " + STRING_7, None),
            # 259 characters leave no room for the closing backslash, so the last level
            # is never made.
            (259, FAILED, lambda f: STRING_11 + ": " + f, None),
            # Too long to add "Pixmora" to, or to read at all: the fallback folder.
            (260, INSTALLED, None, r"C:\Pixmora"),
            (300, INSTALLED, None, r"C:\Pixmora"),
        ]
        for length, status, entry, payload in rows:
            with self.subTest(length=length), self.fresh_prefix("pf%d" % length) as wine:
                program_files = folder_of(length - len("\\Pixmora"), r"C:\P%d" % length)
                folder = program_files + "\\Pixmora"
                wine.import_reg({r"HKLM\Software\Microsoft\Windows\CurrentVersion":
                                 {"ProgramFilesDir": program_files}})
                run = wine.run_setup("/silent")
                self.assertEqual(run.status, status)
                if entry:
                    assert_entry(self, wine, r"C:\work", entry(folder))
                    self.assertEqual(wine.files_under(r"C:\P%d" % length), [])
                    self.assertFalse(wine.exists(r"C:\Pixmora"))
                else:
                    self.assertIsNone(wine.install_log())
                    self.assert_payload_in(payload, wine)
                    self.assertFalse(wine.exists(r"C:\P%d" % length))

    def test_payload_paths_longer_than_259_characters_are_not_written(self):
        # The longest payload paths are 23 characters below the folder (Toolbars, a
        # skin text or picture): with the backslash, a folder of 235 characters takes
        # them at exactly 259, one character more leaves four of them out.
        longest = max(len(name) for name, _, _ in PAYLOAD_MANIFEST)
        self.assertEqual(longest, 23)
        for length in (259 - longest - 1, 259 - longest):
            with self.subTest(length=length):
                folder = folder_of(length, r"C:\B%d" % length)
                cwd = r"C:\run%d" % length
                run = self.wine.run_setup("/silent /folder=" + folder, cwd=cwd)
                fitting = [name for name, _, _ in PAYLOAD_MANIFEST if len(folder) + 1 + len(name) <= 259]
                written = self.wine.files_under(folder)
                if len(fitting) == len(PAYLOAD_MANIFEST):
                    self.assertEqual(run.status, INSTALLED)
                    self.assertIsNone(self.wine.install_log(cwd))
                    self.assert_payload_in(folder)
                    continue
                self.assertEqual(run.status, FAILED)
                self.assert_one_entry(cwd, folder + "\\: " + STRING_7)
                self.assertEqual(len(fitting), 26)
                # Nothing under a cut name, and nothing of the files that did fit: the
                # failed run took back what it wrote, and the folder it made.
                self.assertEqual(written, [])
                self.assertFalse(self.wine.exists(folder))


class SettingsFolderValueTest(SilentInstallCase):
    def test_ini_variable_of_240_250_and_300_characters(self):
        rows = [
            # value length, the value's folder is made, keys there, keys in the Windows folder
            (240, True, True, False),
            # The folder fits, but the settings file's path in it would not.
            (250, True, False, False),
            # A value the 260-byte buffer cannot take counts as undefined: its reference
            # vanishes and the keys go to the bare file name, in the Windows folder.
            (300, False, False, True),
        ]
        windows_ini = r"C:\windows\pxmain32.ini"
        for length, folder_made, keys_there, keys_in_windows in rows:
            with self.subTest(length=length):
                value = folder_of(length, r"C:\V%d" % length)
                self.wine.env_extra["PXLONG"] = value
                folder = r"C:\Pix%d" % length
                run = self.wine.run_setup("/silent /folder=%s /ini=%%PXLONG%%" % folder)
                self.assertEqual(run.status, INSTALLED)
                self.assertIsNone(self.wine.install_log())
                self.assert_payload_in(folder)
                # The program folder's file only points at the settings folder, by name.
                self.assertEqual(read_ini(self.wine.read_text(folder + r"\pxmain32.ini")),
                                 {"Others": {"INI_Folder": "%PXLONG%"}})
                self.assertEqual(self.wine.exists(value), folder_made)
                self.assertEqual(self.wine.files_under(r"C:\V%d" % length),
                                 ["\\".join(value.split("\\")[2:]) + r"\pxmain32.ini"] if keys_there else [])
                self.assertEqual(self.wine.exists(windows_ini), keys_in_windows)
                if keys_in_windows:
                    settings = read_ini(self.wine.read_text(windows_ini))
                    self.assertEqual(settings["Language"], {"DLL": "ENGLISH", "Lang": "English"})


if __name__ == "__main__":
    unittest.main()

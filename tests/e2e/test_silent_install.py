"""Silent installs under Wine: the options that steer them, the folder they choose,
the payload they write, the install log and the exit status of each outcome."""

import os
import unittest

import harness


# Exit statuses of a silent run.
INSTALLED, FAILED, VIEWER_RUNNING = 0, 1, 2

STRING_5 = "Invalid destination directory!"
STRING_7 = ("Can't install all files!\n\nPlease close all running Pixmora instances and check your "
            "destination directory for free space or write protection!")
STRING_10 = ("Warning: Pixmora is running!\nPlease close all Pixmora instances before you install "
             "this version!")
STRING_11 = ("Can't create destination directory!\n\nPlease check your write permissions and system "
             "policies!\n\nTry to create the destination folder manually and restart.")

OLD_TIME = 946684800  # 2000-01-01: an earlier install's files, told apart from new ones


def payload_files():
    """Paths below an installation folder of the 30 files the setup carries, as the
    win64 build lays them out for embedding."""
    root = os.path.dirname(harness.Config.payload_file("pxmain32.exe"))
    found = []
    for folder, _, files in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, f), root).replace("/", "\\") for f in files]
    return sorted(found, key=str.lower)


def crlf(text):
    return text.replace("\n", "\r\n")


class SilentInstallCase(harness.WineTestCase):
    def assert_payload_in(self, folder, wine=None):
        wine = wine or self.wine
        expected = payload_files()
        self.assertEqual(len(expected), 30)
        installed = [f for f in wine.files_under(folder) if f.lower() != "pxmain32.ini"]
        self.assertEqual(installed, expected)
        for name in expected:
            with open(harness.Config.payload_file(name), "rb") as f:
                self.assertEqual(wine.read_bytes(folder + "\\" + name), f.read(), name)

    def assert_one_entry(self, cwd, raw_text):
        """The log in cwd holds exactly one entry with this text (line feeds as CR LF)."""
        data = self.wine.install_log(cwd)
        self.assertIsNotNone(data, "no install log in %s" % cwd)
        entries = harness.parse_install_log(data)  # checks the stamp and the separator line
        self.assertEqual(len(entries), 1, entries)
        self.assertEqual(entries[0].raw, crlf(raw_text))
        self.assertRegex(entries[0].date, r"^\d{1,2}/\d{1,2}/\d{4}$")
        # Nothing but CR LF line breaks anywhere in the file.
        self.assertNotRegex(data, rb"(?<!\r)\n")


class OptionsTest(SilentInstallCase):
    def test_no_options_install_into_program_files_with_nothing_else(self):
        run = self.wine.run_setup("/silent")
        self.assertEqual(run.status, INSTALLED)
        folder = harness.PROGRAM_FILES + r"\Pixmora"
        self.assert_payload_in(folder)
        self.assertIsNone(self.wine.install_log())
        for shell_folder in (harness.USER_DESKTOP, harness.COMMON_DESKTOP, harness.USER_PROGRAMS,
                             harness.COMMON_PROGRAMS):
            links = [f for f in self.wine.files_under(self.wine.user_folder(shell_folder))
                     if "pixmora" in f.lower()]
            self.assertEqual(links, [], shell_folder)
        settings = self.wine.read_text(folder + r"\pxmain32.ini")
        self.assertNotIn("INI_Folder", settings)
        self.assertIsNone(self.wine.registry().data(r"HKCR\.jpg"), "an association was made")

    def test_quoted_folder_with_blanks_then_another_option(self):
        run = self.wine.run_setup('/silent /folder="C:\\A B" /desktop=1')
        self.assertEqual(run.status, INSTALLED)
        self.assert_payload_in(r"C:\A B")
        desktop = self.wine.user_folder(harness.USER_DESKTOP)
        self.assertEqual([f for f in self.wine.files_under(desktop) if f.endswith(".lnk")], ["Pixmora.lnk"])
        self.assertEqual(self.wine.shortcut(desktop + r"\Pixmora.lnk").target, r"C:\A B\pxmain32.exe")

    def test_earlier_installation_is_reused(self):
        self.wine.import_reg({r"HKLM\Software\Classes\Pixmora\shell\open\command":
                              {"": '"C:\\Tools\\Pix\\pxmain32.exe" "%1"'}})
        run = self.wine.run_setup("/silent")
        self.assertEqual(run.status, INSTALLED)
        self.assert_payload_in(r"C:\Tools\Pix")
        self.assertFalse(self.wine.exists(harness.PROGRAM_FILES + r"\Pixmora"))


class RefusalsTest(SilentInstallCase):
    def test_running_viewer_leaves_only_a_warning(self):
        viewer = self.wine.start_viewer()
        try:
            run = self.wine.run_setup(r"/silent /folder=C:\Pix /group=1")
        finally:
            self.wine.stop_viewer(viewer)
        self.assertEqual(run.status, VIEWER_RUNNING)
        self.assert_one_entry(r"C:\work", STRING_10)
        self.assertFalse(self.wine.exists(r"C:\Pix"))
        self.assertFalse(self.wine.exists(harness.PROGRAM_FILES + r"\Pixmora"))
        self.assertFalse(self.wine.registry().has_key(r"HKCR\Pixmora"))

    def test_failures_are_logged_in_the_current_folder(self):
        # Each row runs from its own current folder, so each has its own log.
        self.wine.write_file(r"C:\Seven\px_about.txt\blocker", b"")  # a folder where a file belongs
        rows = [
            ("empty folder", "/silent /folder= /group=1", STRING_5 + ": "),
            ("drive that does not exist", r"/silent /folder=Q:\Pix", STRING_11 + ": Q:\\Pix\\"),
            ("one file cannot be written", r"/silent /folder=C:\Seven", "C:\\Seven\\: " + STRING_7),
        ]
        for index, (name, args, text) in enumerate(rows):
            with self.subTest(name):
                cwd = r"C:\run%d" % index
                run = self.wine.run_setup(args, cwd=cwd)
                self.assertEqual(run.status, FAILED)
                self.assert_one_entry(cwd, text)
        # The failed run took back what it wrote: only the blocker is there, and no
        # settings file, since the run stopped.
        self.assertEqual(self.wine.files_under(r"C:\Seven"), [r"px_about.txt\blocker"])

    def test_log_is_appended_to(self):
        self.wine.write_file(r"C:\work\Pixmora_Install.log", b"earlier run\r\n" + harness.LOG_SEPARATOR)
        self.wine.run_setup(r"/silent /folder=Q:\Pix")
        self.wine.run_setup(r"/silent /folder=Q:\Pix")
        data = self.wine.install_log()
        self.assertTrue(data.startswith(b"earlier run\r\n" + harness.LOG_SEPARATOR))
        entries = harness.parse_install_log(data[len(b"earlier run\r\n" + harness.LOG_SEPARATOR):])
        self.assertEqual([e.raw for e in entries], [crlf(STRING_11 + ": Q:\\Pix\\")] * 2)


class EarlierFilesTest(SilentInstallCase):
    def test_read_only_hidden_system_file_is_overwritten_and_its_marks_cleared(self):
        target = r"C:\Pix\px_about.txt"
        self.wine.write_file(target, b"old about text")
        for mark in ("+h", "+s", "+r"):  # Wine's attrib takes one mark per call
            self.wine.wine("cmd", "/c", "attrib", mark, target, check=True, label="attrib")
        self.assertIn("R", self.attributes(target))
        run = self.wine.run_setup(r"/silent /folder=C:\Pix")
        self.assertEqual(run.status, INSTALLED)
        with open(harness.Config.payload_file("px_about.txt"), "rb") as f:
            self.assertEqual(self.wine.read_bytes(target), f.read())
        # As root Wine writes into a read-only file anyway, so the marks themselves
        # must be looked at.
        self.assertEqual(self.attributes(target), "A")

    def attributes(self, win_path):
        out = self.wine.wine("cmd", "/c", "attrib", win_path, check=True, label="attrib").stdout
        line = out.strip().splitlines()[0]
        return "".join(line[:line.index(win_path[0] + ":")].split())

    def test_glyphs_plugin_keep_rule_with_real_variants(self):
        variants = os.path.join(harness.Config.win64_dir, "payload", "variants")
        stock = harness.Config.payload_file(r"Plugins\Glyphs.dll")
        rows = [
            # name, file placed first (None: none), replaced
            ("absent", None, True),
            ("no version information", harness.Config.payload_file("px_about.txt"), True),
            ("stock 4.30", stock, True),
            ("4.25 of ours", os.path.join(variants, "Glyphs-4.2.5.0.dll"), True),
            ("4.25 of another publisher", os.path.join(variants, "Glyphs-4.2.5.0-other-publisher.dll"), False),
            ("4.30 of another size", os.path.join(variants, "Glyphs-4.3.0.0-other-size.dll"), False),
            ("4.30 of another publisher", os.path.join(variants, "Glyphs-4.3.0.0-other-publisher.dll"), False),
            ("4.40", os.path.join(variants, "Glyphs-4.4.0.0.dll"), False),
        ]
        with open(stock, "rb") as f:
            shipped = f.read()
        for index, (name, existing, replaced) in enumerate(rows):
            with self.subTest(name):
                folder = r"C:\Keep%d" % index
                target = folder + r"\Plugins\Glyphs.dll"
                before = None
                if existing:
                    self.wine.copy_in(existing, target)
                    os.utime(self.wine.unix_path(target), (OLD_TIME, OLD_TIME))
                    before = self.wine.read_bytes(target)
                run = self.wine.run_setup("/silent /folder=" + folder)
                # A kept plug-in still counts as installed.
                self.assertEqual(run.status, INSTALLED)
                self.assertIsNone(self.wine.install_log())
                written = os.stat(self.wine.unix_path(target)).st_mtime != OLD_TIME
                self.assertEqual(written, replaced)
                self.assertEqual(self.wine.read_bytes(target), shipped if replaced else before)


if __name__ == "__main__":
    unittest.main()

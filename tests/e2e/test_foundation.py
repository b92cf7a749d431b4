"""Foundation checks under Wine: the payload's version resources, the viewer stand-in's
window and exact command lines. They also prove the harness itself. (The default
silent install is test_silent_install.OptionsTest.)"""

import unittest

import harness


def probe_fields(output):
    """verprobe prints one name=value line per field."""
    return dict(line.split("=", 1) for line in output.splitlines() if "=" in line)


class PayloadVersionTest(harness.WineTestCase):
    def probe(self, *args):
        probe = self.wine.copy_in(harness.Config.test_program("verprobe.exe"), r"C:\harness\verprobe.exe")
        result = self.wine.wine(probe, *args, label="verprobe")
        self.assertEqual(result.status, 0, result.stdout + result.stderr)
        return probe_fields(result.stdout)

    def test_glyphs_reads_back_as_stock_plugin(self):
        target = self.wine.copy_in(harness.Config.payload_file(r"Plugins\Glyphs.dll"), r"C:\probe\Glyphs.dll")
        fields = self.probe(target)
        self.assertEqual((fields.get("product"), fields.get("file"), fields.get("company"), fields.get("size")),
                         ("4.3.0.0", "4.3.0.0", "Orvel Dunmark", "226816"))

    def test_viewer_icons_used_by_shortcuts_resolve(self):
        target = self.wine.copy_in(harness.Config.payload_file("pxmain32.exe"), r"C:\probe\pxmain32.exe")
        fields = self.probe("/icons", target)
        self.assertGreaterEqual(int(fields["icons"]), 10)
        for index in (0, 7, 8, 9):
            self.assertNotEqual(fields.get("icon%d" % index, "missing"), "missing", "icon %d" % index)
        self.assertEqual(len({fields["icon7"], fields["icon8"], fields["icon9"]}), 3,
                         "icons 7, 8 and 9 must be different pictures")


class ViewerStandInTest(harness.WineTestCase):
    def test_window_is_found_by_class_and_closes(self):
        self.assertFalse(self.wine.find_window("Pixmora", 0))
        viewer = self.wine.start_viewer()
        self.assertTrue(self.wine.find_window("Pixmora", 0))
        self.assertTrue(self.wine.stop_viewer(viewer))
        self.assertIsNotNone(viewer.poll(), "the viewer kept running after WM_CLOSE")
        self.assertFalse(self.wine.find_window("Pixmora", 0))


class ExactCommandLineTest(harness.WineTestCase):
    """The cases rely on the program seeing exactly the line they wrote; Wine's own
    argument handling would move quotes and fold blanks."""

    def test_program_receives_the_line_unchanged(self):
        viewer = harness.Config.payload_file("pxmain32.exe")
        self.wine.copy_in(viewer, r"C:\harness\pxmain32.exe")
        self.wine.copy_in(viewer, r"C:\A B\pxmain32.exe")
        self.wine.env_extra["PIXMORA_VIEWER_LOG"] = r"C:\harness\viewer.log"
        rows = [
            ("quotes inside an argument, two blanks", b'pxmain32.exe /exit-after=1 /folder="C:\\A B"  /desktop=1'),
            ("quoted program path with a blank", b'"C:\\A B\\pxmain32.exe" /exit-after=1 x'),
            ("ANSI character, trailing blank", b"pxmain32.exe /exit-after=1 caf\xe9 "),
        ]
        for name, line in rows:
            with self.subTest(name):
                self.wine.run_exact(line)
                logged = self.wine.read_bytes(r"C:\harness\viewer.log").split(b"\r\n")[-2]
                self.assertEqual(logged, line)


if __name__ == "__main__":
    unittest.main()

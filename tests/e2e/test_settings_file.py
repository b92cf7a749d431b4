"""The viewer's settings file as silent installs leave it under Wine: where it goes,
the toolbar skin for the screen and the display scale, and the Unicode switch for the
user's language. What Wine reports for the screen, the scale and the language is read
with a probe first, so a changed Wine shows as a calibration failure, not as a fault
of the setup."""

import os
import shutil
import unittest

import harness


def read_ini(text):
    """{section: {key: value}} of a profile file, in file order."""
    sections, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and "=" in line:
            key, _, value = line.partition("=")
            current[key.strip()] = value.strip()
    return sections


class SettingsCase(harness.WineTestCase):
    def probe(self, wine):
        program = wine.copy_in(harness.Config.test_program("displayprobe.exe"), r"C:\harness\displayprobe.exe")
        result = wine.wine(program, check=True, label="displayprobe")
        return dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)

    def install(self, wine, args):
        run = wine.run_setup("/silent /folder=C:\\Pix " + args)
        self.assertEqual(run.status, 0)
        self.assertIsNone(wine.install_log())
        return read_ini(wine.read_text(r"C:\Pix\pxmain32.ini"))


class SettingsFolderTest(SettingsCase):
    def test_program_folder_gets_every_key_without_a_settings_folder(self):
        ini = self.install(self.wine, "")
        self.assertEqual(ini["Language"], {"DLL": "ENGLISH", "Lang": "English"})
        self.assertEqual(set(ini["Toolbar"]), {"Skin", "Size"})
        self.assertNotIn("Others", ini)  # English user: no Unicode key, and no folder pointer

    def test_appdata_reference_moves_the_keys_and_leaves_a_pointer(self):
        program_ini = self.install(self.wine, r"/ini=%APPDATA%\Pixmora")
        self.assertEqual(program_ini, {"Others": {"INI_Folder": r"%APPDATA%\Pixmora"}})
        appdata = self.wine.user_folder(r"C:\users\<user>\AppData\Roaming")
        settings = read_ini(self.wine.read_text(appdata + r"\Pixmora\pxmain32.ini"))
        self.assertEqual(settings["Language"], {"DLL": "ENGLISH", "Lang": "English"})
        self.assertEqual(set(settings["Toolbar"]), {"Skin", "Size"})
        self.assertNotIn("Others", settings)

    def test_existing_file_keeps_its_skin_and_gets_english(self):
        self.wine.write_file(r"C:\Pix\pxmain32.ini",
                             b"[Language]\r\nDLL=GERMAN\r\nLang=Deutsch\r\n[Toolbar]\r\nSkin=Mine.png\r\n"
                             b"[View]\r\nZoom=3\r\n")
        ini = self.install(self.wine, "")
        self.assertEqual(ini["Language"], {"DLL": "ENGLISH", "Lang": "English"})
        self.assertEqual(ini["Toolbar"], {"Skin": "Mine.png"})
        self.assertEqual(ini["View"], {"Zoom": "3"})


class ToolbarSkinTest(SettingsCase):
    """Each row gets its own X screen, because Wine fixes the screen size for the life
    of a wine server."""

    timeout = 900

    def check_rows(self, rows):
        for width, height, dpi, full_screen, skin, size in rows:
            name = "%dx%d at %d dpi" % (width, height, dpi)
            with self.subTest(name):
                root = os.path.join(harness.Config.work_dir, "cases", self.id(), "x%dx%d" % (width, height))
                os.makedirs(root, exist_ok=True)
                xvfb = harness.Xvfb(root, width, height).start()
                try:
                    with self.fresh_prefix("%dx%d-%d" % (width, height, dpi)) as wine:
                        wine.set_display(xvfb.display)
                        wine.import_reg({r"HKCU\Control Panel\Desktop": {"LogPixels": dpi}})
                        seen = self.probe(wine)
                        self.assertEqual((seen["cyfullscreen"], seen["logpixelsx"]),
                                         (str(full_screen), str(dpi)), "calibration of " + name)
                        ini = self.install(wine, "")
                        self.assertEqual(ini["Toolbar"], {"Skin": skin, "Size": size})
                finally:
                    xvfb.stop()
                    shutil.rmtree(root, ignore_errors=True)

    # Wine's full-screen height is the X screen's height plus a caption-sized offset
    # (11 pixels at 96 dpi), so these screens land on the borders of the table.
    def test_screen_height_decides_at_96_dpi(self):
        self.check_rows([
            (1024, 600, 96, 611, "Compact_16.png", "16"),
            (1024, 757, 96, 768, "Classic_24.png", "24"),
            (1600, 1189, 96, 1200, "Classic_24.png", "24"),
            (1600, 1190, 96, 1201, "Medium_32.png", "32"),
            (2000, 1589, 96, 1600, "Large_48.png", "48"),
        ])

    def test_display_scale_wins_on_a_small_screen(self):
        self.check_rows([
            (1024, 768, 120, 784, "Classic_24.png", "24"),
            (1024, 768, 144, 786, "Medium_32.png", "32"),
            (1024, 768, 168, 791, "Large_48.png", "48"),
        ])


class UnicodeSwitchTest(SettingsCase):
    def test_listed_language_gets_unicode_and_another_does_not(self):
        rows = [
            ("ja_JP.UTF-8", "0x0411", {"Unicode": "1"}),
            ("ru_RU.UTF-8", "0x0419", None),
        ]
        for locale, lang_id, others in rows:
            with self.subTest(locale):
                with self.fresh_prefix(locale.split(".")[0], locale=locale) as wine:
                    self.assertEqual(self.probe(wine)["langid"], lang_id, "calibration of " + locale)
                    ini = self.install(wine, "")
                    self.assertEqual(ini.get("Others"), others)


if __name__ == "__main__":
    unittest.main()

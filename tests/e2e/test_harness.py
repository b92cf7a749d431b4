"""The harness's readers, checked on small texts of the shapes Wine and lnkinfo write.
A reader that misreads a value would let a wrong registry entry pass, so these run
first and need no Wine."""

import codecs
import os
import tempfile
import unittest

import harness

WINE_SYSTEM_REG = r'''WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[Software\\Classes\\.jpg] 1797464550
#time=1dd8db71dd25820
@="Pixmora.jpg"
"Content Type"="image/jpeg"

[Software\\Classes\\Pixmora\\shell\\open\\command] 1797464550
@="\"C:\\Program Files\\Pixmora\\pxmain32.exe\" \"%1\""

[Software\\PixTest\\Sub Key] 1797464550
@="d\x00e9f"
"dw"=dword:00000007
"multi"=str(7):"a\0b\0"
"Na\"me"=str(2):"%ProgramFiles%\\x \"q\""
"NoZero"=hex(1):41,00,42,00
"bin"=hex:01,02,\
  03,ff
"Long"=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,6c,\
  00,65,00,73,00,25,00,00,00
"q"=hex(b):01,00,00,00,00,00,00,00
'''

WINE_USER_REG = r'''WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

[Software\\Classes\\.jpg] 1797464551
@="User.jpg"

[Software\\Wine] 1797464551
"Version"="winxp"
'''

REG_EXPORT = '''Windows Registry Editor Version 5.00\r
\r
[HKEY_LOCAL_MACHINE\\Software\\PixTest]\r
\r
[HKEY_LOCAL_MACHINE\\Software\\PixTest\\Sub Key]\r
@="d\u00e9f"\r
"dw"=dword:0000002a\r
"multi"=hex(7):61,00,00,00,62,00,00,00,00,00\r
"Path"="C:\\\\A B\\\\ \\"x\\""\r
"Na\\"me"=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,6c,\\\r
  00,65,00,73,00,25,00,00,00\r
\r
'''


class RegistryReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine_reg = harness.Registry()
        harness.parse_wine_registry(WINE_SYSTEM_REG, "HKEY_LOCAL_MACHINE", cls.wine_reg)
        harness.parse_wine_registry(WINE_USER_REG, "HKEY_CURRENT_USER", cls.wine_reg)
        data = codecs.BOM_UTF16_LE + REG_EXPORT.encode("utf-16-le")
        cls.export_reg = harness.parse_reg_export(data)

    def test_values_of_wine_files(self):
        rows = [
            ("plain string", r"HKLM\Software\Classes\.jpg", "", ("REG_SZ", "Pixmora.jpg")),
            ("HKCR is the machine's classes", r"HKCR\.JPG", "CONTENT TYPE", ("REG_SZ", "image/jpeg")),
            ("user hive", r"HKEY_CURRENT_USER\Software\Classes\.jpg", "", ("REG_SZ", "User.jpg")),
            ("escaped quotes and backslashes", r"HKCR\Pixmora\shell\open\command", "",
             ("REG_SZ", '"C:\\Program Files\\Pixmora\\pxmain32.exe" "%1"')),
            ("hex escape before a hex digit", r"HKLM\Software\PixTest\Sub Key", "", ("REG_SZ", "d\u00e9f")),
            ("dword", r"hklm\software\pixtest\sub key", "DW", ("REG_DWORD", 7)),
            ("multi string", r"HKLM\Software\PixTest\Sub Key", "multi", ("REG_MULTI_SZ", ["a", "b"])),
            ("expand string, quote in name", r"HKLM\Software\PixTest\Sub Key", 'na"me',
             ("REG_EXPAND_SZ", '%ProgramFiles%\\x "q"')),
            ("string without terminator", r"HKLM\Software\PixTest\Sub Key", "NoZero", ("REG_SZ", "AB")),
            ("binary over two lines", r"HKLM\Software\PixTest\Sub Key", "bin", ("REG_BINARY", b"\x01\x02\x03\xff")),
            ("hex(2) over two lines", r"HKLM\Software\PixTest\Sub Key", "Long", ("REG_EXPAND_SZ", "%ProgramFiles%")),
            ("qword", r"HKLM\Software\PixTest\Sub Key", "q", ("REG_QWORD", 1)),
        ]
        for name, key, value_name, expected in rows:
            with self.subTest(name):
                self.assertEqual(tuple(self.wine_reg.value(key, value_name)), expected)

    def test_terminator_is_visible_in_raw_bytes(self):
        self.assertEqual(self.wine_reg.value(r"HKCR\.jpg").raw, "Pixmora.jpg\0".encode("utf-16-le"))
        self.assertEqual(self.wine_reg.value(r"HKLM\Software\PixTest\Sub Key", "NoZero").raw, b"A\0B\0")

    def test_keys_and_absent_entries(self):
        reg = self.wine_reg
        self.assertTrue(reg.has_key(r"HKCR\Pixmora\shell"), "a key known only by its subkeys")
        self.assertFalse(reg.has_key(r"HKCR\Pixmor"), "a prefix of a name is not a key")
        self.assertIsNone(reg.key(r"HKCR\Pixmora\shell"))
        self.assertIsNone(reg.value(r"HKCR\.jpg", "missing"))
        self.assertIsNone(reg.data(r"HKCR\.png"))
        self.assertEqual(reg.subkeys(r"HKCR\pixmora"), ["shell"])
        self.assertEqual(reg.subkeys(r"HKLM\Software\Classes"), [".jpg", "Pixmora"])

    def test_values_of_reg_export(self):
        rows = [
            ("default", "", ("REG_SZ", "d\u00e9f")),
            ("dword", "dw", ("REG_DWORD", 42)),
            ("multi", "MULTI", ("REG_MULTI_SZ", ["a", "b"])),
            ("escapes", "path", ("REG_SZ", 'C:\\A B\\ "x"')),
            ("continued hex, quote in name", 'Na"me', ("REG_EXPAND_SZ", "%ProgramFiles%")),
        ]
        key = r"HKLM\Software\PixTest\Sub Key"
        for name, value_name, expected in rows:
            with self.subTest(name):
                self.assertEqual(tuple(self.export_reg.value(key, value_name)), expected)
        self.assertTrue(self.export_reg.has_key(r"HKLM\Software\PixTest"))

    def test_written_reg_file_reads_back(self):
        entries = {r"HKCU\Software\Pix": {"": "a\\b \"c\"", "n": 5, "b": b"\x00\x01"}}
        text = harness.reg_file_text(entries)
        reg = harness.parse_reg_export(codecs.BOM_UTF16_LE + text.encode("utf-16-le"))
        self.assertEqual(reg.data(r"HKEY_CURRENT_USER\Software\Pix"), 'a\\b "c"')
        self.assertEqual(reg.data(r"HKCU\Software\Pix", "n"), 5)
        self.assertEqual(reg.data(r"HKCU\Software\Pix", "b"), b"\x00\x01")

    def test_changes_since(self):
        before = harness.Registry()
        harness.parse_wine_registry(WINE_USER_REG, "HKEY_CURRENT_USER", before)
        after = harness.Registry()
        harness.parse_wine_registry(WINE_USER_REG.replace("winxp", "win7"), "HKEY_CURRENT_USER", after)
        after.add_key(r"HKCU\New")["x"] = harness.RegValue("REG_DWORD", 1, b"\x01\0\0\0")
        changes = [(key, name, new.data if new else None) for key, name, _, new in after.changes_since(before)]
        self.assertEqual(changes, [("HKEY_CURRENT_USER\\New", "x", 1),
                                   ("HKEY_CURRENT_USER\\Software\\Wine", "Version", "win7")])


LNKINFO_OUTPUT = """lnkinfo 20181227

Windows Shortcut information:
\tContains a link target identifier
\tContains a description string

Link information:
\tCreation time\t\t\t: Not set (0)
\tIcon index\t\t\t: 7
\tLocal path\t\t\t: C:\\Program Files\\Pixmora\\pxmain32.exe
\tDescription\t\t\t: Pixmora: thumbnails
\tWorking directory\t\t: C:\\Program Files\\Pixmora
\tCommand line arguments\t\t: /thumbs
\tIcon location\t\t\t: C:\\Program Files\\Pixmora\\pxmain32.exe

Link target identifier:
\tShell item list
\t\tName\t\t\t: pxmain32.exe
"""


class ShortcutReaderTest(unittest.TestCase):
    def test_fields(self):
        link = harness.parse_lnkinfo(LNKINFO_OUTPUT)
        self.assertEqual(link.target, r"C:\Program Files\Pixmora\pxmain32.exe")
        self.assertEqual(link.arguments, "/thumbs")
        self.assertEqual(link.icon_location, r"C:\Program Files\Pixmora\pxmain32.exe")
        self.assertEqual(link.icon_index, 7)
        self.assertEqual(link.description, "Pixmora: thumbnails", "a colon inside the value stays")
        self.assertEqual(link.working_directory, r"C:\Program Files\Pixmora")
        self.assertIsNone(link.relative_path)

    def test_fields_of_a_bare_link_are_absent(self):
        link = harness.parse_lnkinfo("Link information:\n\tIcon index\t\t\t: 0\n\tLocal path\t\t\t: C:\\a.exe\n")
        self.assertEqual((link.target, link.arguments, link.description, link.icon_location, link.icon_index),
                         ("C:\\a.exe", None, None, None, 0))


class InstallLogReaderTest(unittest.TestCase):
    SEPARATOR = b"-" * 48 + b"\r\n"

    def test_entries_keep_their_line_breaks(self):
        data = (b"12/16/2026 - 23:41:05: Warning: Pixmora is running!\r\nPlease close all\r\n" + self.SEPARATOR
                + b"12/16/2026 - 23:41:06: Invalid destination directory!: \r\n" + self.SEPARATOR)
        entries = harness.parse_install_log(data)
        self.assertEqual([(e.date, e.time, e.text) for e in entries],
                         [("12/16/2026", "23:41:05", "Warning: Pixmora is running!\nPlease close all"),
                          ("12/16/2026", "23:41:06", "Invalid destination directory!: ")])
        self.assertEqual(entries[0].raw, "Warning: Pixmora is running!\r\nPlease close all")

    def test_malformed_logs_are_refused(self):
        rows = [
            ("bare line feeds", b"12/16/2026 - 23:41:05: text\n" + b"-" * 48 + b"\n"),
            ("no separator", b"12/16/2026 - 23:41:05: text\r\n"),
            ("separator one hyphen short", b"12/16/2026 - 23:41:05: text\r\n" + b"-" * 47 + b"\r\n"),
            ("time without seconds", b"12/16/2026 - 23:41: text\r\n" + self.SEPARATOR),
        ]
        for name, data in rows:
            with self.subTest(name), self.assertRaises(harness.HarnessError):
                harness.parse_install_log(data)



class PrefixCopyTest(unittest.TestCase):
    """A case's prefix shares only C:\\windows's program files with the template; what
    a case may change is its own, and a change to a shared file fails the case."""

    def test_shared_and_own_files(self):
        with tempfile.TemporaryDirectory() as scratch:
            template = os.path.join(scratch, "template")
            files = {"system.reg": "reg", "drive_c/windows/system32/kernel32.dll": "code",
                     "drive_c/windows/win.ini": "[windows]", "drive_c/users/me/notes.txt": "mine",
                     "drive_c/notepad.exe": "not in C:\\windows"}
            for relative, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(template, relative)), exist_ok=True)
                with open(os.path.join(template, relative), "w") as f:
                    f.write(text)
            os.makedirs(os.path.join(template, "dosdevices"))
            os.symlink("../drive_c", os.path.join(template, "dosdevices", "c:"))

            wine = harness.WinePrefix(os.path.join(scratch, "case"))
            wine._shared = harness._copy_prefix(template, wine.prefix)
            for relative, text in files.items():
                with self.subTest(relative):
                    shared = relative.endswith(".dll")
                    self.assertEqual(os.path.samefile(os.path.join(template, relative),
                                                      os.path.join(wine.prefix, relative)), shared)
            self.assertEqual(os.readlink(os.path.join(wine.prefix, "dosdevices", "c:")), "../drive_c")

            with open(os.path.join(wine.prefix, "drive_c", "windows", "win.ini"), "a") as f:
                f.write("changed")
            wine.check_shared_files()
            with open(os.path.join(template, "drive_c", "windows", "win.ini")) as f:
                self.assertEqual(f.read(), "[windows]")

            with open(os.path.join(wine.prefix, "drive_c", "windows", "system32", "kernel32.dll"), "a") as f:
                f.write("changed")
            with self.assertRaisesRegex(harness.HarnessError, "kernel32.dll"):
                wine.check_shared_files()


class TableTest(unittest.TestCase):
    def test_each_row_runs_its_own_arguments_under_its_name(self):
        seen = []

        @harness.table
        class Cases:
            rows = [("first", (1, "a")), ("second", (2, "b"))]

            def check_row(self, number, text):
                seen.append((number, text))

        Cases().test_second()
        Cases().test_first()
        self.assertEqual(seen, [(2, "b"), (1, "a")])
        self.assertEqual(Cases.test_first.__name__, "test_first")

    def test_a_row_name_given_twice_is_refused(self):
        with self.assertRaises(harness.HarnessError):
            @harness.table
            class Cases:
                rows = [("same", ()), ("same", ())]


if __name__ == "__main__":
    unittest.main()

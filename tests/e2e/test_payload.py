"""What the setup carries: its resources read straight from the win64 build's
pixmora-setup.exe (no Wine needed), the imports of every shipped program, and, under
Wine, the version resources of the Glyphs.dll variants that the keep-rule tests use."""

import os
import re
import struct
import unittest

import harness

# Every payload file: below the install folder, resource type, resource number;
# read from the list the setup and the uninstaller are compiled from.
def read_payload_list():
    rows = []
    path = os.path.join(harness.SOURCE_DIR, "src", "shared", "PayloadList.h")
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            match = re.match(r'PIXMORA_PAYLOAD_FILE\("([^"]*)", "([^"]+)", ([A-Z]+), ([0-9]+)\)$', line.strip())
            if match:
                folder, name, kind, number = match.groups()
                rows.append((folder + "\\" + name if folder else name, 23 if kind == "HTML" else kind, int(number)))
    return rows


PAYLOAD_MANIFEST = read_payload_list()

STRINGS = {
    1: "&Exit",
    2: "&Done",
    3: "Exit setup?",
    4: "Pixmora 32-bit Setup",
    5: "Invalid destination directory!",
    6: "Destination directory",
    7: "Can't install all files!\n\nPlease close all running Pixmora instances and check your destination "
       "directory for free space or write protection!",
    8: "Installation folder:",
    9: "You want to change current associations and to associate one or many file types with Pixmora!\n\n"
       "Are you REALLY sure!?",
    10: "Warning: Pixmora is running!\nPlease close all Pixmora instances before you install this version!",
    11: "Can't create destination directory!\n\nPlease check your write permissions and system policies!\n\n"
        "Try to create the destination folder manually and restart.",
}

RT_ICON, RT_BITMAP, RT_STRING, RT_GROUP_ICON, RT_MANIFEST = 3, 2, 6, 14, 24

# DLLs that every Windows installation has; anything else (a C++ runtime, a
# threading library, version.dll loaded from the setup's folder) must not be imported.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
               "comctl32.dll", "msvcrt.dll", "comdlg32.dll", "oleaut32.dll", "shlwapi.dll"}


class PeFile:
    """Just enough of the PE format to list imports and read resources."""

    def __init__(self, path):
        with open(path, "rb") as stream:
            self.data = stream.read()
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("%s is not a PE file" % path)
        sections, optional_size = struct.unpack_from("<H12xH", self.data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", self.data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.directories = [struct.unpack_from("<II", self.data, directories + 8 * i) for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", self.data, table + 40 * i + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("RVA %#x is in no section" % rva)

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        rva, size = self.directories[1]
        names = []
        if not rva:
            return names
        entry = self.offset(rva)
        while True:
            lookup, _, _, name, thunk = struct.unpack_from("<IIIII", self.data, entry)
            if not (lookup or name or thunk):
                return names
            names.append(self.c_string(name))
            entry += 20

    def resources(self):
        """{(type, name): bytes} of the first language of each resource; types and
        names are numbers or upper-case texts."""
        rva, _ = self.directories[2]
        base = self.offset(rva)
        found = {}

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le").upper()
                yield key, target

        for type_key, type_dir in entries(0):
            for name_key, name_dir in entries(type_dir & 0x7FFFFFFF):
                _, language_entry = next(entries(name_dir & 0x7FFFFFFF))
                data_rva, size = struct.unpack_from("<II", self.data, base + language_entry)
                start = self.offset(data_rva)
                found[(type_key, name_key)] = self.data[start:start + size]
        return found

    def string(self, resources, number):
        block = resources[(RT_STRING, number // 16 + 1)]
        at = 0
        for _ in range(number % 16):
            at += 2 + 2 * struct.unpack_from("<H", block, at)[0]
        length = struct.unpack_from("<H", block, at)[0]
        return block[at + 2:at + 2 + 2 * length].decode("utf-16-le")


def shipped_programs():
    yield harness.Config.setup_exe()
    for relative, _, _ in PAYLOAD_MANIFEST:
        if relative.endswith((".exe", ".dll")):
            yield harness.Config.payload_file(relative)


class SetupResourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.resources = PeFile(harness.Config.setup_exe()).resources()

    def test_payload_rows_carry_the_built_files(self):
        for relative, type_key, number in PAYLOAD_MANIFEST:
            with self.subTest(file=relative):
                self.assertIn((type_key, number), self.resources)
                with open(harness.Config.payload_file(relative), "rb") as built:
                    self.assertEqual(self.resources[(type_key, number)], built.read())

    def test_change_list_is_the_text_without_terminator(self):
        with open(os.path.join(harness.Config.source_dir, "resources", "changes.txt"), "rb") as source:
            text = source.read()
        self.assertEqual(self.resources[("TXT", 128)], text)
        self.assertNotIn(b"\0", text)
        self.assertNotIn(b"\n", text.replace(b"\r\n", b""), "a line break without CR")

    def test_string_table(self):
        pe = PeFile(harness.Config.setup_exe())
        for number, text in STRINGS.items():
            with self.subTest(string=number):
                self.assertEqual(pe.string(self.resources, number), text)

    def test_icon_bitmap_and_manifest(self):
        self.assertIn((RT_GROUP_ICON, 111), self.resources)
        bitmap = self.resources[(RT_BITMAP, 113)]
        width, height = struct.unpack_from("<ii", bitmap, 4)
        self.assertEqual((width, abs(height)), (89, 31))
        manifest = self.resources[(RT_MANIFEST, 1)].decode("utf-8")
        self.assertIn('level="highestAvailable"', manifest)
        self.assertRegex(manifest, r'name="Microsoft.Windows.Common-Controls"\s+version="6.0.0.0"')
        self.assertRegex(manifest, r"<dpiAware[^>]*>true</dpiAware>")
        # Without a compatibility section, Windows 8.1 and later report 6.2.
        self.assertNotIn("compatibility", manifest)


class ImportsTest(unittest.TestCase):
    def test_shipped_programs_import_system_dlls_only(self):
        for path in shipped_programs():
            with self.subTest(program=os.path.relpath(path, harness.Config.win64_dir)):
                imports = {name.lower() for name in PeFile(path).imports()}
                self.assertLessEqual(imports, SYSTEM_DLLS)
        # version.dll is loaded from the system folder at run time, never imported.
        self.assertNotIn("version.dll", {n.lower() for n in PeFile(harness.Config.setup_exe()).imports()})


def probe(wine, *args):
    """Runs verprobe and returns its key=value lines as a dict."""
    program = wine.copy_in(harness.Config.test_program("verprobe.exe"), r"C:\harness\verprobe.exe")
    result = wine.wine(program, *args, label="verprobe")
    fields = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
    fields["status"] = result.status
    return fields


class GlyphsVariantsTest(harness.WineTestCase):
    # file in payload/variants, version, publisher, size
    ROWS = [
        ("Glyphs-4.2.5.0.dll", "4.2.5.0", "Orvel Dunmark", 226816),
        ("Glyphs-4.4.0.0.dll", "4.4.0.0", "Orvel Dunmark", 226816),
        ("Glyphs-4.3.0.0-other-size.dll", "4.3.0.0", "Orvel Dunmark", 230400),
        ("Glyphs-4.3.0.0-other-publisher.dll", "4.3.0.0", "Lumen Glyph Works", 226816),
        ("Glyphs-4.2.5.0-other-publisher.dll", "4.2.5.0", "Lumen Glyph Works", 226816),
    ]

    def test_each_variant_reads_back_as_named(self):
        # A folder per variant: probing a path whose file had just been replaced failed
        # now and then under Wine.
        for index, (variant, version, publisher, size) in enumerate(self.ROWS):
            with self.subTest(variant=variant):
                source = harness.Config.built(os.path.join("payload", "variants", variant))
                target = self.wine.copy_in(source, "C:\\probe\\%d\\Glyphs.dll" % index)
                fields = probe(self.wine, target)
                self.assertEqual(fields["status"], 0, fields)
                self.assertEqual((fields["product"], fields["file"], fields["company"], int(fields["size"])),
                                 (version, version, publisher, size))


if __name__ == "__main__":
    unittest.main()

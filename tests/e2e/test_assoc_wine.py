"""File-type associations under Wine. Silent installs with "/assoc=1" (image rows) and
"/assoc=2 /assocallusers" (all rows, machine-wide) on every Windows generation; the
association entries the install changed are compared, all 90 extensions, with what that
generation must get. Then the real client: the shell opens an associated picture with
the installed viewer."""

import os
import unittest

import assoc_rows
import harness

PROGRAM = "C:\\Program Files\\Pixmora\\pxmain32.exe"
OPEN_COMMAND = '"%s" "%%1"' % PROGRAM
ICON_TEXTS = {"document": "%1", "viewer": PROGRAM + ",0", "video": PROGRAM + ",9", "audio": PROGRAM + ",8"}

CLASSES = "HKEY_LOCAL_MACHINE\\Software\\Classes\\"
FILE_EXTS = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\"
FILE_ASSOCIATIONS = "HKEY_LOCAL_MACHINE\\Software\\Pixmora\\Capabilities\\FileAssociations"

# Windows generation -> (xp, vistaOrLater) as the setup tells them apart.
GENERATIONS = {"win95": (False, False), "win2k": (False, False), "winxp": (True, False),
               "vista": (False, True), "win7": (False, True), "win10": (False, True)}


def expected_associations(version, selected_rows, all_users):
    """{(key, value name): data} of every association entry for one install."""
    xp, vista = GENERATIONS[version]
    values = {}
    for row, (_, extensions, icon) in enumerate(assoc_rows.ROWS):
        selected = row in selected_rows
        if not (vista or selected):
            continue
        for extension, suffix in extensions:
            prog_id = "Pixmora." + suffix
            if xp:
                values[(FILE_EXTS + "." + extension, "")] = ""
                values[(FILE_EXTS + "." + extension, "ProgID")] = prog_id
            if (xp and all_users) or (vista and selected) or not (xp or vista):
                values[(CLASSES + "." + extension, "")] = prog_id
            values[(CLASSES + prog_id, "")] = "Pixmora %s File" % suffix.upper()
            values[(CLASSES + prog_id + "\\shell\\open\\command", "")] = OPEN_COMMAND
            values[(CLASSES + prog_id + "\\DefaultIcon", "")] = ICON_TEXTS[icon]
            if vista:
                values[(FILE_ASSOCIATIONS, "." + suffix)] = prog_id
            if vista and selected:
                values[(FILE_EXTS + "." + extension + "\\UserChoice", "Progid")] = prog_id
    return values


def is_association(key):
    lower = key.lower()
    return (lower.startswith(CLASSES.lower() + ".") or lower.startswith(CLASSES.lower() + "pixmora.")
            or lower.startswith(FILE_EXTS.lower()) or lower == FILE_ASSOCIATIONS.lower())


class AssociationCase(harness.WineTestCase):
    def install(self, version, options):
        self.wine.set_windows_version(version)
        before = self.wine.registry()
        run = self.wine.run_setup("/silent " + options)
        self.assertEqual(run.status, 0)
        return before, self.wine.registry()

    def check(self, version, options, selected_rows, all_users):
        before, after = self.install(version, options)
        expected = {(k.lower(), n.lower()): ("REG_SZ", v)
                    for (k, n), v in expected_associations(version, selected_rows, all_users).items()}
        actual = {}
        for key, name, old, new in after.changes_since(before):
            if is_association(key):
                actual[(key.lower(), name.lower())] = (new.type, new.data) if new is not None else ("removed", old.data)
        # Entry by entry, so that a failure names the extension and the value.
        for entry in sorted(set(actual) | set(expected)):
            with self.subTest(key=entry[0], name=entry[1]):
                self.assertEqual(actual.get(entry), expected.get(entry))
        # The two value names differ in case; the registry keeps the spelling written.
        for (key, name) in expected_associations(version, selected_rows, all_users):
            if name.lower() == "progid":
                stored = [n for n in after.key(key) if n.lower() == "progid"]
                self.assertEqual(stored, [name], key)
                break
        return after


IMAGE_ROWS = set(range(assoc_rows.IMAGE_ROWS))
ALL_ROWS = set(range(len(assoc_rows.ROWS)))


@harness.table
class GenerationTest(AssociationCase):
    """"/assoc=1" (the image rows; on XP per user only) and "/assoc=2 /assocallusers"
    (every row; machine-wide defaults on XP as well) on each Windows generation."""

    rows = [("images_" + version, (version, "/assoc=1", IMAGE_ROWS, False)) for version in GENERATIONS]
    rows += [("all_machine_wide_" + version, (version, "/assoc=2 /assocallusers", ALL_ROWS, True))
             for version in GENERATIONS]

    def check_row(self, version, options, selected_rows, all_users):
        self.check(version, options, selected_rows, all_users)


class NothingSelectedTest(AssociationCase):
    def test_vista_registers_every_class_and_associates_nothing(self):
        after = self.check("vista", "", set(), False)
        classes = [k for k in after.subkeys(CLASSES) if k.lower().startswith("pixmora.")]
        self.assertEqual(len(classes), 73)
        self.assertEqual(len(after.key(FILE_ASSOCIATIONS)), 73)

    def test_xp_touches_no_file_type(self):
        self.check("winxp", "", set(), False)


class ShellOpensPictureTest(AssociationCase):
    def test_start_opens_a_jpg_with_the_installed_viewer(self):
        self.install("win7", "/assoc=1")
        picture = self.wine.copy_in(os.path.join(harness.Config.source_dir, "resources", "banner.bmp"),
                                    "C:\\pics\\a.jpg")
        log = "C:\\harness\\viewer.log"
        self.wine.env_extra["PIXMORA_VIEWER_LOG"] = log
        start = self.wine.start_background("start", "/wait", picture, label="start-jpg")
        try:
            self.assertTrue(self.wine.find_window("Pixmora", 30000), "no viewer window opened")
            self.assertEqual(self.wine.read_text(log).splitlines(), ['"%s" "%s"' % (PROGRAM, picture)])
        finally:
            self.wine.stop_viewer(start)


if __name__ == "__main__":
    unittest.main()

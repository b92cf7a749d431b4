"""Application registration under Wine: after a silent install, every registry value the
install changed outside the file associations is compared, name, type and data, with
what each Windows generation must get: class key, "Applications" entry, uninstall entry,
and on Vista and later the capabilities and (with the thumbnails shortcut) the
"Browse with &Pixmora" verbs on folders and drives."""

import unittest

import harness

FOLDER = "C:\\Program Files\\Pixmora\\"
PROGRAM = FOLDER + "pxmain32.exe"
OPEN_COMMAND = '"%s" "%%1"' % PROGRAM
BROWSE_COMMAND = '"%s" "%%1 /thumbs"' % PROGRAM
VERB = "Browse with &Pixmora"

CLASSES = "HKEY_LOCAL_MACHINE\\Software\\Classes\\"
UNINSTALL = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pixmora"
FILE_EXTS = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\"
FILE_ASSOCIATIONS = "HKEY_LOCAL_MACHINE\\Software\\Pixmora\\Capabilities\\FileAssociations"


def sz(text):
    return ("REG_SZ", text)


def dword(number):
    return ("REG_DWORD", number)


def expected_registration(vista, thumbs):
    """{(key, value name): (type, data)} of the application registration."""
    values = {
        (CLASSES + "Pixmora", ""): sz("Pixmora"),
        (CLASSES + "Pixmora\\shell\\open\\command", ""): sz(OPEN_COMMAND),
        (CLASSES + "Applications\\pxmain32.exe\\shell\\open\\command", ""): sz(OPEN_COMMAND),
        (CLASSES + "Applications\\pxmain32.exe", "FriendlyAppName"): sz("Pixmora 32-bit"),
        (UNINSTALL, ""): sz(""),
        (UNINSTALL, "DisplayName"): sz("Pixmora (remove only)"),
        (UNINSTALL, "UninstallString"): sz('"%spm_uninstall.exe"' % FOLDER),
        (UNINSTALL, "Publisher"): sz("Orvel Dunmark"),
        (UNINSTALL, "InstallLocation"): sz(FOLDER),
        (UNINSTALL, "DisplayVersion"): sz("4.41"),
        (UNINSTALL, "DisplayIcon"): sz(PROGRAM + ",0"),
        (UNINSTALL, "VersionMajor"): dword(4),
        (UNINSTALL, "VersionMinor"): dword(41),
        (UNINSTALL, "EstimatedSize"): dword(3072),
    }
    if vista:
        values.update({
            ("HKEY_LOCAL_MACHINE\\Software\\Pixmora\\shell\\open\\command", ""): sz('"%s"' % PROGRAM),
            ("HKEY_LOCAL_MACHINE\\Software\\Pixmora\\Capabilities", "ApplicationDescription"):
                sz("Picture viewer, editor and converter - one of the most popular viewers worldwide"),
            ("HKEY_LOCAL_MACHINE\\Software\\RegisteredApplications", "Pixmora"):
                sz("SOFTWARE\\Pixmora\\Capabilities"),
        })
    if vista and thumbs:
        for shell_of in ("Directory", "Drive"):
            verb_key = CLASSES + shell_of + "\\shell\\" + VERB
            values[(verb_key, "")] = sz(VERB)
            values[(verb_key + "\\command", "")] = sz(BROWSE_COMMAND)
    return values


def is_association(key, name):
    lower = key.lower()
    return (lower.startswith(CLASSES.lower() + ".") or lower.startswith(CLASSES.lower() + "pixmora.")
            or lower.startswith(FILE_EXTS.lower()) or lower == FILE_ASSOCIATIONS.lower())


def registration_changes(before, after):
    """(key, value name) of every value the install added, changed or removed,
    association entries left out."""
    changed = set()
    for key, name, old, new in after.changes_since(before):
        if is_association(key, name):
            continue
        text = ("%s %s %s" % (key, name, (new or old).data)).lower()
        # Wine keeps its own records of the programs it ran; they are not the setup's writes.
        if ("pixmora" in text or "pxmain32" in text) and "pixmora-setup" not in text:
            changed.add((key.lower(), name.lower()))
    return changed


class RegistrationCase(harness.WineTestCase):
    def check(self, version, thumbs, vista, absent=()):
        """Installs and compares; `absent` lists (key, name) that must be gone after."""
        self.wine.set_windows_version(version)
        before = self.wine.registry()
        run = self.wine.run_setup("/silent /thumbs=%d" % thumbs)
        self.assertEqual(run.status, 0)
        after = self.wine.registry()
        expected = expected_registration(vista, thumbs)
        expected.update({entry: None for entry in absent})
        # Value by value, so that a failure names the entry.
        for (key, name), value in sorted(expected.items()):
            with self.subTest(key=key, name=name):
                found = after.value(key, name)
                self.assertEqual((found.type, found.data) if found else None, value)
        unexpected = registration_changes(before, after) - {(k.lower(), n.lower()) for k, n in expected}
        self.assertEqual(sorted(unexpected), [], "values the registration must not write")
        # The empty keys the registration makes for the capabilities.
        self.assertEqual(after.has_key("HKLM\\Software\\Pixmora\\Capabilities\\FileAssociations"), vista)
        return after


class RegistrationByGenerationTest(RegistrationCase):
    def test_win2k_has_neither_capabilities_nor_verbs(self):
        self.check("win2k", thumbs=1, vista=False)

    def test_winxp_has_neither_capabilities_nor_verbs(self):
        self.check("winxp", thumbs=1, vista=False)

    def test_vista_with_thumbnails_gets_the_folder_verbs(self):
        self.check("vista", thumbs=1, vista=True)

    def test_vista_without_thumbnails_gets_capabilities_only(self):
        self.check("vista", thumbs=0, vista=True)

    def test_win10_with_thumbnails_gets_the_folder_verbs(self):
        self.check("win10", thumbs=1, vista=True)


class RegistrationOverEarlierInstallTest(RegistrationCase):
    def test_old_class_icon_is_removed_and_values_rewritten(self):
        self.wine.import_reg({
            CLASSES + "Pixmora\\DefaultIcon": {"": "C:\\Old\\pxmain32.exe,3"},
            # The same folder as before (the silent run proposes it), so the open
            # command reads the same; the uninstall entry is an older one.
            CLASSES + "Pixmora\\shell\\open\\command": {"": OPEN_COMMAND},
            UNINSTALL: {"DisplayVersion": "4.40", "EstimatedSize": 2048},
        })
        self.check("win7", thumbs=0, vista=True, absent=[(CLASSES + "Pixmora\\DefaultIcon", "")])


if __name__ == "__main__":
    unittest.main()

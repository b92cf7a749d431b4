r"""The release lane: the i686 build, the one people download, run in a qemu guest on a
64-bit (WoW64) prefix and on a 32-bit one (release_jobs.py says what runs there; one
boot runs it all, in the release.guest fixture). Each case here reads what the guest
brought back.

The silent install with every option must leave exactly what the x86_64 build leaves
natively in the same Windows version (run here on the host), but for the documented
differences of a 32-bit program on 64-bit Windows (WOW64_* below, the README's table
"On 64-bit Windows"); on a 32-bit prefix there is no difference at all.
"""

import os
import subprocess
import unittest

import guest
import harness
import release_jobs
import test_hardening_dll
from release_jobs import EVERY_OPTION, KINDS, PROGRAM_FILES
from test_silent_install import STRING_10, STRING_11, crlf
from test_uninstall_wine import TREE_NOISE, registry_differences
from test_wizard_install_assoc import (APPDATA_INI, ASSOC_ROWS, CAPTION, CONFIRM_ASSOC, install_changes)

INSTALLED, FAILED, VIEWER_RUNNING = 0, 1, 2
HOST_FOLDER = harness.PROGRAM_FILES + r"\Pixmora"

# What a 32-bit program writes elsewhere on 64-bit Windows: the program folder, and
# the machine keys of the 32-bit registry view.
WOW64_FOLDERS = ((r"C:\Program Files" + "\\", r"C:\Program Files (x86)" + "\\"),)
WOW64_KEYS = ((r"HKEY_LOCAL_MACHINE\Software" + "\\", r"HKEY_LOCAL_MACHINE\Software\Wow6432Node" + "\\"),)
# Keys below HKLM\Software that both views share: a 32-bit program writes them where a
# 64-bit one does.
WOW64_SHARED = (r"HKEY_LOCAL_MACHINE\Software\Classes" + "\\",)


def guest_jobs():
    return release_jobs.jobs()


def as_32_bit_program_on(kind, text):
    """A path or key as the x86_64 build writes it, moved where the i686 build's
    lands on this kind of prefix."""
    if kind != "wow64" or text is None:
        return text
    for native, wow in WOW64_FOLDERS:
        text = text.replace(native, wow)
    lower = text.lower()
    if any(lower.startswith(shared.lower()) for shared in WOW64_SHARED):
        return text
    for native, wow in WOW64_KEYS:
        if lower.startswith(native.lower()):
            return wow + text[len(native):]
    return text


def moved_value(kind, value):
    if isinstance(value, str):
        return as_32_bit_program_on(kind, value)
    if isinstance(value, list):
        return [as_32_bit_program_on(kind, item) for item in value]
    return value


def shortcuts_of(wine):
    """{shell folder relative path: Shortcut} of every link the install made."""
    links = {}
    for pattern in (harness.USER_DESKTOP, harness.USER_PROGRAMS):
        folder = wine.user_folder(pattern)
        for name in wine.files_under(folder):
            if name.lower().endswith(".lnk"):
                links[pattern + "\\" + name] = wine.shortcut(folder + "\\" + name)
    return links


def link_fields(shortcut):
    return {attribute: getattr(shortcut, attribute)
            for attribute in list(harness.Shortcut.FIELDS.values()) + ["icon_index"]}


class LaneCase(unittest.TestCase):
    labels = ("release",)
    needs_wine = False
    timeout = 300

    def job(self, name):
        return guest.lane_result(name).check()

    def assert_one_log_entry(self, data, text):
        """Exactly one entry with this text (line feeds as CR LF), byte for byte
        around its own date stamp."""
        self.assertIsNotNone(data, "no install log")
        entries = harness.parse_install_log(data)
        self.assertEqual(len(entries), 1, entries)
        entry = entries[0]
        self.assertRegex(entry.date, r"^\d{1,2}/\d{1,2}/\d{4}$")
        expected = ("%s - %s: %s\r\n" % (entry.date, entry.time, crlf(text))).encode("cp1252")
        self.assertEqual(data, expected + harness.LOG_SEPARATOR)


class SilentInstallTest(harness.WineTestCase, LaneCase):
    """Every option; the x86_64 build's result on the host is the reference."""

    labels = ("release",)
    needs_wine = True
    timeout = 600

    def outcome(self, wine, before, folder):
        changes = install_changes(wine.registry(), before)
        files = wine.files_under(folder)
        settings = [wine.read_bytes(folder + r"\pxmain32.ini"), wine.read_bytes(wine.user_folder(APPDATA_INI))]
        return changes, files, settings, shortcuts_of(wine)

    def reference(self):
        wine = self.wine
        before = wine.registry()
        os.makedirs(wine.unix_path(r"C:\work"), exist_ok=True)
        run = wine.run_setup(EVERY_OPTION)
        self.assertEqual(run.status, INSTALLED)
        return self.outcome(wine, before, HOST_FOLDER)

    def test_i686_writes_what_the_x86_64_build_writes(self):
        ref_changes, ref_files, ref_settings, ref_links = self.reference()
        payload = os.path.join(guest.win32_dir(), "payload", "files")
        for kind in KINDS:
            with self.subTest(kind):
                result = self.job("install-" + kind)
                self.assertEqual(result.status("install"), INSTALLED)
                wine = result.prefix("installed")
                folder = PROGRAM_FILES[kind] + r"\Pixmora"
                changes, files, settings, links = self.outcome(wine, result.prefix("before").registry(), folder)

                self.assertEqual(files, ref_files)
                shipped = [f for f in files if f.lower() != "pxmain32.ini"]
                self.assertEqual(len(shipped), 30, files)
                for name in shipped:
                    with open(os.path.join(payload, *name.split("\\")), "rb") as f:
                        self.assertEqual(wine.read_bytes(folder + "\\" + name), f.read(), name)

                expected_settings = [as_32_bit_program_on(kind, data.decode("cp1252")).encode("cp1252")
                                     for data in ref_settings]
                self.assertEqual(settings, expected_settings)

                self.assertEqual(sorted(links), sorted(ref_links))
                for name, shortcut in links.items():
                    expected = {field: moved_value(kind, value) for field, value in link_fields(ref_links[name]).items()}
                    self.assertEqual(link_fields(shortcut), expected, name)

                expected_changes = {(as_32_bit_program_on(kind, key), name):
                                    None if value is None else (value[0], moved_value(kind, value[1]))
                                    for (key, name), value in ref_changes.items()}
                self.assertEqual(describe_changes(changes, expected_changes), [])


def describe_changes(actual, expected):
    lines = []
    for key in sorted(set(actual) | set(expected)):
        if actual.get(key, "absent") != expected.get(key, "absent"):
            lines.append("%s [%s]: i686 %r, expected %r" % (key[0], key[1], actual.get(key, "absent"),
                                                          expected.get(key, "absent")))
    return lines


class FailuresTest(LaneCase):
    def test_running_viewer_and_missing_drive(self):
        for kind in KINDS:
            with self.subTest(kind):
                result = self.job("failures-" + kind)
                wine = result.prefix("failures")
                self.assertEqual(result.status("viewer-running"), VIEWER_RUNNING)
                self.assert_one_log_entry(wine.install_log(r"C:\work"), STRING_10)
                self.assertFalse(wine.exists(r"C:\Pix"))
                self.assertFalse(wine.exists(PROGRAM_FILES[kind] + r"\Pixmora"))

                self.assertEqual(result.status("missing-drive"), FAILED)
                self.assert_one_log_entry(wine.install_log(r"C:\run1"), STRING_11 + ": Q:\\Pix\\")


class PlantedVersionDllTest(LaneCase):
    def events(self, result, name):
        text = result.text(name) or ""
        return [tuple(line.split(" ", 2)) for line in text.splitlines() if line]

    def test_setup_never_calls_a_version_dll_beside_it(self):
        downloads = release_jobs.DOWNLOADS
        for kind in KINDS:
            with self.subTest(kind):
                result = self.job("failures-" + kind)
                # Without this the case could pass by never planting anything.
                self.assertEqual(self.events(result, "planted-control.log"),
                                 [("load", "static", downloads + r"\launch.exe")])
                self.assertEqual(result.status("planted"), INSTALLED)
                planted = result.prefix("planted")
                self.assertEqual(len(planted.files_under(r"C:\Pix")), 31)
                newer = guest.win32_built(os.path.join("payload", "variants", release_jobs.NEWER_GLYPHS))
                with open(newer, "rb") as f:
                    self.assertEqual(planted.read_bytes(r"C:\Pix\Plugins\Glyphs.dll"), f.read(),
                                     "the newer plug-in was not kept")
                # Judged as the x86_64 case judges it (the same folder and names).
                test_hardening_dll.PlantedCase.assert_setup_never_used_it(self, self.events(result, "planted-setup.log"))


class WizardTest(LaneCase):
    """The five pages with "Images only" answered Yes, then Done; a screenshot of each."""

    def transcript(self, result, step):
        import wizdriver
        return wizdriver.Transcript(result.text(step + ".driver") or "")

    def test_five_pages_images_only_yes_and_done(self):
        for kind in KINDS:
            with self.subTest(kind):
                result = self.job("wizard-" + kind)
                folder = PROGRAM_FILES[kind] + r"\Pixmora"
                seen = self.transcript(result, "welcome")
                self.assertEqual(seen["text 1000"], folder)

                seen = self.transcript(result, "associations")
                self.assertEqual(seen["list-count 1579"], str(ASSOC_ROWS))
                self.assertEqual(seen.all("list-state 1579 0"), ["1", "2"], "unticked at first, ticked by Images only")
                self.assertEqual([seen["list-state 1579 51"], seen["list-state 1579 52"], seen["list-state 1579 67"]],
                                 ["2", "1", "1"])

                seen = self.transcript(result, "ready")
                self.assertEqual(seen["text 1010"], "Destination directory: " + folder)
                self.assertEqual([seen["checked 1038"], seen["checked 1039"], seen["visible 1044"]], ["0", "1", "0"])

                seen = self.transcript(result, "installing")
                self.assertEqual((seen["box"], seen["box-caption"]), (CONFIRM_ASSOC, CAPTION))
                self.assertEqual(seen["visible 1044"], "1", "the notice shows while the install runs")

                seen = self.transcript(result, "finish")
                self.assertEqual(seen["text 1015"], "Installation successful!")
                self.assertEqual(seen["sheet-text 2"], "&Done")
                self.assertEqual([seen["sheet-enabled %d" % b] for b in (12323, 12324, 2)], ["0", "0", "1"])

                self.assertEqual(self.transcript(result, "done").all("checked 1022"), ["0"])
                self.assertEqual(result.status("wizard"), INSTALLED)
                wine = result.prefix("wizard")
                self.assertEqual(len([f for f in wine.files_under(folder) if f != "pxmain32.ini"]), 30)
                self.assertEqual(wine.registry().data(r"HKCR\.jpg"), "Pixmora.jpg")
                self.publish_screenshots(kind, result)

    def publish_screenshots(self, kind, result):
        """PNG copies of the pages under <work>/screenshots/release/, to look at."""
        folder = os.path.join(harness.Config.work_dir, "screenshots", "release")
        os.makedirs(folder, exist_ok=True)
        for step in release_jobs.SCREENSHOT_STEPS:
            source = os.path.join(result.out, step + ".xwd")
            self.assertTrue(os.path.isfile(source), "no screenshot of " + step)
            target = os.path.join(folder, "%s-%s.png" % (kind, step))
            subprocess.run(["convert", "xwd:" + source, target], check=True, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
            # A page on the screen is more than a flat background.
            colours = subprocess.run(["identify", "-format", "%k", target], check=True, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, timeout=60).stdout
            self.assertGreater(int(colours), 8, target)


class UninstallTest(LaneCase):
    """Install with every option, user files, /silent uninstall, Wine's restart: the
    prefix is as before but for the settings files and the user's files."""

    def test_leaves_only_settings_and_user_files(self):
        for kind in KINDS:
            with self.subTest(kind):
                result = self.job("install-" + kind)
                self.assertEqual(result.status("uninstall"), INSTALLED)
                folder = PROGRAM_FILES[kind][len("C:\\"):] + r"\Pixmora"
                self.assertEqual(registry_differences(result.prefix("before").registry(),
                                                      result.prefix("restarted").registry()), [])
                appdata = result.prefix("before").user_folder(APPDATA_INI)[len("C:\\"):]
                kept = sorted(result.tree("restarted") - result.tree("before"), key=str.lower)
                kept = [path for path in kept if path.split("\\")[0].lower() not in TREE_NOISE]
                self.assertEqual(kept, sorted([
                    folder, folder + r"\notes.txt", folder + r"\Plugins", folder + r"\Plugins\Mine.dll",
                    folder + r"\pxmain32.ini", appdata.rsplit("\\", 1)[0], appdata], key=str.lower))
                self.assertEqual(sorted(result.tree("before") - result.tree("restarted")), [])


if __name__ == "__main__":
    unittest.main()

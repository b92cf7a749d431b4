"""pm_uninstall.exe under Wine: an install with every option, then a silent uninstall,
leaves registry and drive C as they were (the settings file and the user's files
aside); it keeps what another program or another installation owns, refuses while
the viewer runs, and reports what it could not remove."""

import os
import time

import harness

INSTALL_DIR = r"C:\Program Files\Pixmora"
EVERY_OPTION = "/silent /group=1 /desktop=1 /thumbs=1 /assoc=2 /assocallusers"
VIEWER_RUNNING = ("Warning: Pixmora is running!\n"
                  "Please close all Pixmora instances before you remove Pixmora!")

CLASSES = r"HKLM\Software\Classes"
FILE_EXTS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pixmora"
PENDING = (r"HKLM\System\CurrentControlSet\Control\Session Manager", "PendingFileRenameOperations")

# Wine rewrites its display and monitor device classes whenever a wine server starts.
REGISTRY_NOISE = (r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class",)
# The harness's own programs and the current folder of the runs.
TREE_NOISE = ("harness", "work")


def drive_tree(wine):
    """Paths of every file and folder below C:\\, relative and with backslashes."""
    root = wine.unix_path("C:\\")
    found = set()
    for folder, dirs, files in os.walk(root):
        if folder == root:
            dirs[:] = [d for d in dirs if d.lower() not in TREE_NOISE]
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(folder, name), root).replace("/", "\\"))
    return found


def registry_differences(before, after):
    """Keys added or removed and values added, changed or removed, as readable lines."""
    def noise(key):
        return any(key.lower().startswith(prefix.lower()) for prefix in REGISTRY_NOISE)
    old = {k.lower(): k for k in before.keys() if not noise(k)}
    new = {k.lower(): k for k in after.keys() if not noise(k)}
    lines = ["key added: " + new[k] for k in sorted(set(new) - set(old))]
    lines += ["key removed: " + old[k] for k in sorted(set(old) - set(new))]
    lines += ["value %s\\%s: %r -> %r" % (key, name, old_value, new_value)
              for key, name, old_value, new_value in after.changes_since(before) if not noise(key)]
    return lines


def handover_running(wine):
    """True while a process of this prefix runs a pm_uninstall.exe (the hand-over copy
    outlives the program that the launcher waited for)."""
    wanted = ("WINEPREFIX=" + wine.prefix).encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read().lower()
            with open("/proc/%s/environ" % pid, "rb") as f:
                environment = f.read().split(b"\0")
        except (OSError, IndexError):
            continue
        if state != "Z" and b"pm_uninstall.exe" in command and wanted in environment:
            return True
    return False


def uninstall(wine, folder=INSTALL_DIR):
    """Runs the folder's uninstaller silently, waits for its hand-over copy, returns
    the exit status."""
    run = wine.run_exact('"%s\\pm_uninstall.exe" /silent' % folder)
    deadline = time.monotonic() + 120
    while handover_running(wine):
        if time.monotonic() > deadline:
            raise harness.HarnessError("the uninstaller's hand-over copy did not end")
        time.sleep(0.2)
    return run.status


def install(test, wine, options, folder=INSTALL_DIR):
    run = wine.run_setup(options)
    test.assertEqual(run.status, 0)
    test.assertTrue(wine.exists(folder + r"\pm_uninstall.exe"), "the setup installed nothing")


class RoundTripTest(harness.WineTestCase):
    timeout = 900

    # What an install with every option writes on each generation: the uninstall
    # must find all of it, or the comparison at the end shows what it left. One row
    # puts the shortcuts into the folders of all users.
    ROWS = [
        ("win2k", EVERY_OPTION + " /allusers=1", harness.COMMON_PROGRAMS,
         [CLASSES + r"\Pixmora", CLASSES + r"\Applications\pxmain32.exe", UNINSTALL_KEY,
          CLASSES + r"\.jpg", CLASSES + r"\Pixmora.jpg"]),
        ("winxp", EVERY_OPTION, harness.USER_PROGRAMS,
         [CLASSES + r"\Pixmora", CLASSES + r"\.jpg", CLASSES + r"\Pixmora.jpg", FILE_EXTS + r"\.jpg"]),
        ("win10", EVERY_OPTION, harness.USER_PROGRAMS,
         [CLASSES + r"\Pixmora", CLASSES + r"\.jpg", CLASSES + r"\Pixmora.jpg",
          FILE_EXTS + r"\.jpg\UserChoice", r"HKLM\Software\Pixmora\Capabilities",
          CLASSES + r"\Directory\shell\Browse with &Pixmora"]),
    ]

    def test_uninstall_leaves_only_settings_and_user_files(self):
        for version, options, programs, installed_keys in self.ROWS:
            with self.subTest(version), self.fresh_prefix(version, windows_version=version) as wine:
                registry_before = wine.registry()
                tree_before = drive_tree(wine)

                install(self, wine, options)
                wine.write_file(INSTALL_DIR + r"\notes.txt", b"mine")
                wine.write_file(INSTALL_DIR + r"\Plugins\Mine.dll", b"mine too")
                installed = wine.registry()
                for key in installed_keys:
                    self.assertIn(key, installed)
                self.assertTrue(wine.exists(wine.user_folder(programs) + r"\Pixmora\Pixmora 4.41.lnk"))

                self.assertEqual(uninstall(wine), 0)
                self.assertIsNone(wine.install_log())
                self.assertFalse(wine.exists(INSTALL_DIR + r"\pm_uninstall.exe"))
                # The copy that removed it waits in a private temporary folder for the
                # next start (Wine's restart stands in for it): deletions are (source,
                # empty target) pairs, the copy's file first, then its folder.
                pending = wine.registry().data(*PENDING) or []
                copy, folder = pending[0::2][:2] if len(pending) >= 3 else (None, None)
                self.assertRegex(copy or "", r"\\Temp\\Pixmora-uninstall-[^\\]+\\pm_uninstall\.exe$", pending)
                self.assertEqual(folder, copy.rsplit("\\", 1)[0])
                wine.wine("wineboot", "-r", check=True, label="restart")

                self.assertEqual(registry_differences(registry_before, wine.registry()), [])
                self.assertEqual(sorted(drive_tree(wine) - tree_before, key=str.lower), [
                    r"Program Files\Pixmora", r"Program Files\Pixmora\notes.txt",
                    r"Program Files\Pixmora\Plugins", r"Program Files\Pixmora\Plugins\Mine.dll",
                    r"Program Files\Pixmora\pxmain32.ini"])
                self.assertEqual(sorted(tree_before - drive_tree(wine)), [])


class OwnershipTest(harness.WineTestCase):
    timeout = 600

    # Another program takes one extension over after the install: the extension
    # default and the per-user choice (UserChoice from Vista on, FileExts "ProgID" on
    # XP) that name its class stay; the other extensions are cleaned.
    ROWS = [
        ("win10", FILE_EXTS + r"\.png\UserChoice", "Progid"),
        ("winxp", FILE_EXTS + r"\.png", "ProgID"),
    ]

    def test_association_taken_over_by_another_program_survives(self):
        for version, choice_key, choice_value in self.ROWS:
            with self.subTest(version), self.fresh_prefix(version, windows_version=version) as wine:
                install(self, wine, "/silent /assoc=1 /assocallusers")
                wine.import_reg({
                    CLASSES + r"\.png": {"": "OtherViewer.png"},
                    CLASSES + r"\OtherViewer.png\shell\open\command": {"": r'"C:\Other\view.exe" "%1"'},
                    choice_key: {choice_value: "OtherViewer.png"},
                })
                self.assertEqual(uninstall(wine), 0)
                after = wine.registry()
                self.assertEqual(after.data(CLASSES + r"\.png"), "OtherViewer.png")
                self.assertEqual(after.data(choice_key, choice_value), "OtherViewer.png")
                self.assertIsNone(after.data(CLASSES + r"\.jpg"))
                self.assertFalse(after.has_key(FILE_EXTS + r"\.jpg"))
                self.assertFalse(after.has_key(CLASSES + r"\Pixmora.png"))

    def test_older_installation_leaves_the_newer_ones_registration(self):
        self.wine.set_windows_version("win10")
        options = "/group=1 /desktop=1 /thumbs=1 /assoc=1"
        install(self, self.wine, r"/silent /folder=C:\Old " + options, r"C:\Old")
        install(self, self.wine, r"/silent /folder=C:\New " + options, r"C:\New")

        self.assertEqual(uninstall(self.wine, r"C:\Old"), 0)
        self.assertEqual(self.wine.files_under(r"C:\Old"), ["pxmain32.ini"])
        registry = self.wine.registry()
        self.assertEqual(registry.data(CLASSES + r"\Pixmora\shell\open\command"),
                         r'"C:\New\pxmain32.exe" "%1"')
        self.assertEqual(registry.data(UNINSTALL_KEY, "InstallLocation"), "C:\\New\\")
        self.assertEqual(registry.data(CLASSES + r"\.jpg"), "Pixmora.jpg")
        self.assertEqual(registry.data(r"HKLM\Software\RegisteredApplications", "Pixmora"),
                         r"SOFTWARE\Pixmora\Capabilities")
        self.assertIn(CLASSES + r"\Directory\shell\Browse with &Pixmora", registry)
        # The shortcuts have the same names for both folders and point at the newer one.
        for link in (harness.USER_DESKTOP + r"\Pixmora.lnk", harness.USER_PROGRAMS + r"\Pixmora\Pixmora 4.41.lnk"):
            with self.subTest(link):
                path = self.wine.user_folder(link)
                self.assertTrue(self.wine.exists(path))
                self.assertEqual(self.wine.shortcut(path).target, r"C:\New\pxmain32.exe")


class RefusalAndFailureTest(harness.WineTestCase):
    def test_running_viewer_blocks_the_uninstall(self):
        install(self, self.wine, "/silent /group=1")
        files = self.wine.files_under(INSTALL_DIR)
        viewer = self.wine.start_viewer()
        self.assertEqual(uninstall(self.wine), 2)
        self.assertEqual([entry.text for entry in self.wine.log_entries()], [VIEWER_RUNNING])
        self.assertEqual(self.wine.files_under(INSTALL_DIR), files)
        self.wine.stop_viewer(viewer)
        self.assertIn(CLASSES + r"\Pixmora", self.wine.registry())

    def test_what_cannot_be_removed_is_logged(self):
        install(self, self.wine, "/silent")
        # A folder where a payload file should be: DeleteFile cannot remove it.
        about = self.wine.unix_path(INSTALL_DIR + r"\px_about.txt")
        os.remove(about)
        os.mkdir(about)
        self.assertEqual(uninstall(self.wine), 1)
        self.assertEqual([entry.text for entry in self.wine.log_entries()],
                         ["Not removed: file " + INSTALL_DIR + r"\px_about.txt"])
        self.assertEqual(self.wine.files_under(INSTALL_DIR), ["pxmain32.ini"])
        self.assertTrue(os.path.isdir(about))


    def test_files_of_a_setup_run_that_was_ended_go_too(self):
        # What a setup ended part-way leaves beside the payload, read-only backup included.
        install(self, self.wine, "/silent")
        leftovers = [r"~px01.new", r"Plugins\~px18.old", r"Html\~px30.add", r"~px00.end", r"Toolbars\~px00.dir"]
        for name in leftovers:
            self.wine.write_file(INSTALL_DIR + "\\" + name, b"left by an ended run")
        os.chmod(self.wine.unix_path(INSTALL_DIR + r"\Plugins\~px18.old"), 0o444)
        self.assertEqual(uninstall(self.wine), 0)
        self.assertEqual(self.wine.log_entries(), [])
        self.assertEqual(self.wine.files_under(INSTALL_DIR), ["pxmain32.ini"])
        self.assertEqual(os.listdir(self.wine.unix_path(INSTALL_DIR)), ["pxmain32.ini"])


if __name__ == "__main__":
    import unittest
    unittest.main()

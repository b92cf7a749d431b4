"""The wizard installs as a person would use it: every page with its defaults, "Images
only" on the Associations page, the association question answered Yes or No. What the
install leaves in the registry, the install folder, the settings file and the shortcut
folders must equal what a silent install with the same choices leaves in a fresh
prefix of the same Windows version: "/assoc=1" for Yes, no association option for No
(a silent install never asks, and a No associates nothing)."""

import os
import shutil

import harness
import wizdriver

CAPTION = "Pixmora 32-bit Setup"
DEFAULT_FOLDER = r"C:\Program Files\Pixmora"
CONFIRM_ASSOC = ("You want to change current associations and to associate one or many file types "
                 "with Pixmora!\n\nAre you REALLY sure!?")
INSTALLED = 0
IMAGE_ROWS = 52
ASSOC_ROWS = 68

# The settings file when the Ready page's application-data folder is chosen.
APPDATA_INI = r"C:\users\<user>\AppData\Roaming\Pixmora\pxmain32.ini"

# What a run leaves that says nothing about the install: Wine's own bookkeeping (the
# display driver's date stamp, say), which differs from one prefix to the next.
NOISE_KEYS = (
    r"HKEY_LOCAL_MACHINE\System",
    r"HKEY_CURRENT_USER\Software\Wine",
)


def install_changes(registry, baseline):
    """{(key, value name): data} of every value the run added or changed, without
    Wine's own bookkeeping."""
    changes = {}
    for key, name, _old, new in registry.changes_since(baseline):
        if any(key.lower() == noise.lower() or key.lower().startswith(noise.lower() + "\\")
               for noise in NOISE_KEYS):
            continue
        changes[(key, name)] = None if new is None else (new.type, new.data)
    return changes


def describe(difference):
    return "\n".join("%s [%s]: %r" % (key, name, data) for (key, name), data in sorted(difference))


class WizardInstallCase(harness.WineTestCase):
    jpg_association = None  # (key, value name) that holds "Pixmora.jpg" once .jpg is associated
    labels = ("wizard",)
    display = True
    timeout = 600

    def install_with_wizard(self, answer, screenshots):
        wine = self.wine
        baseline = wine.registry()
        wizard = wizdriver.Wizard(wine).start()

        def shot(name):
            if screenshots:
                # Let the page finish painting: the driver returns once the sheet has
                # handled its messages, and painting comes last.
                wizard.drive("sync", "painted")
                self.keep_screenshot(name)

        seen = wizard.drive("wait-page 0", "text 1000", "sheet-enabled 12323")
        self.assertEqual(seen["text 1000"], DEFAULT_FOLDER)
        shot("welcome")

        wizard.drive("next", "wait-page 1", "sync")
        shot("whats-new")

        seen = wizard.drive("next", "wait-page 2", "list-count 1579", "list-state 1579 0",
                            "click 1091", "sync", "list-state 1579 0", "list-state 1579 51",
                            "list-state 1579 52", "list-state 1579 67", "checked 1037")
        self.assertEqual(seen["list-count 1579"], str(ASSOC_ROWS))
        self.assertEqual(seen.all("list-state 1579 0"), ["1", "2"], "unticked at first, ticked by Images only")
        self.assertEqual([seen["list-state 1579 51"], seen["list-state 1579 52"], seen["list-state 1579 67"]],
                         ["2", "1", "1"])
        shot("associations")

        seen = wizard.drive("next", "wait-page 3", "text 1010", "checked 1038", "checked 1039", "visible 1044")
        self.assertEqual(seen["text 1010"], "Destination directory: " + DEFAULT_FOLDER)
        appdata = seen["checked 1039"] == "1"
        self.assertEqual(appdata, self.windows_version != "winxp", "settings folder preselected by version")
        self.assertEqual(seen["checked 1038"], "0" if appdata else "1")
        self.assertEqual(seen["visible 1044"], "0", "the installing notice waits for Next")
        shot("ready")

        seen = wizard.drive("next", "wait-box", "box", "box-caption", "visible 1044",
                            "sheet-enabled 12323", "sheet-enabled 12324", "sheet-enabled 2")
        self.assertEqual((seen["box"], seen["box-caption"]), (CONFIRM_ASSOC, CAPTION))
        self.assertEqual(seen["visible 1044"], "1", "the notice shows while the install runs")
        self.assertEqual([seen["sheet-enabled %d" % b] for b in (12323, 12324, 2)], ["0", "0", "0"])
        shot("installing")

        seen = wizard.drive("wait-box", "answer " + answer, "wait-page 4", "sync", "text 1015", "checked 1022",
                            "checked 1020", "sheet-text 2", "sheet-enabled 12323", "sheet-enabled 12324",
                            "sheet-enabled 2")
        self.assertEqual(seen["text 1015"], "Installation successful!")
        self.assertEqual([seen["checked 1022"], seen["checked 1020"]], ["1", "1"])
        self.assertEqual(seen["sheet-text 2"], "&Done")
        self.assertEqual([seen["sheet-enabled %d" % b] for b in (12323, 12324, 2)], ["0", "0", "1"])
        shot("finish")

        # Neither Done action belongs to this comparison.
        wizard.drive("click 1022", "click 1020", "sync", "checked 1022", "checked 1020", "exit", "wait-gone")
        self.assertEqual(wizard.wait_exit(), INSTALLED)
        return baseline, appdata

    def install_silently(self, associate, appdata):
        wine = self.new_prefix("silent", windows_version=self.windows_version)
        baseline = wine.registry()
        options = "/silent /desktop=1 /thumbs=1 /group=1 /allusers=0"
        if associate:
            options += " /assoc=1"
        if appdata:
            options += r" /ini=%APPDATA%\Pixmora"
        run = wine.run_setup(options)
        self.assertEqual(run.status, INSTALLED)
        self.assertIsNone(wine.install_log(), "a silent install with these options has nothing to report")
        return wine, baseline

    def keep_screenshot(self, name):
        path = self.screenshot(name)
        self._shots.append((name, path))

    def outcome(self, wine, baseline, appdata):
        """Everything the comparison looks at, for one prefix."""
        files = wine.files_under(DEFAULT_FOLDER)
        desktop = wine.files_under(wine.user_folder(harness.USER_DESKTOP))
        programs = wine.files_under(wine.user_folder(harness.USER_PROGRAMS) + r"\Pixmora")
        # With the application-data folder chosen the program folder's file only
        # points there; both files are compared.
        ini = [wine.read_bytes(DEFAULT_FOLDER + r"\pxmain32.ini")]
        if appdata:
            ini.append(wine.read_bytes(wine.user_folder(APPDATA_INI)))
        changes = install_changes(wine.registry(), baseline)
        return changes, files, desktop, programs, ini

    def check(self, answer, screenshots=False):
        self._shots = []
        baseline, appdata = self.install_with_wizard(answer, screenshots)
        wizard = self.outcome(self.wine, baseline, appdata)
        silent_wine, silent_baseline = self.install_silently(answer == "yes", appdata)
        silent = self.outcome(silent_wine, silent_baseline, appdata)

        changes, files, desktop, programs, ini = wizard
        self.assertEqual(len([f for f in files if f != "pxmain32.ini"]), 30, files)
        self.assertIn("Pixmora.lnk", desktop)
        jpg = changes.get(self.jpg_association)
        if answer == "yes":
            self.assertEqual(jpg, ("REG_SZ", "Pixmora.jpg"), "Images only associates the image rows")
        else:
            self.assertIsNone(jpg, "a No associates no file type")

        for label, mine, theirs in zip(("install folder", "desktop", "program group", "settings files"),
                                       wizard[1:], silent[1:]):
            self.assertEqual(mine, theirs, label)
        wizard_items, silent_items = set(changes.items()), set(silent[0].items())
        self.assertFalse(wizard_items ^ silent_items,
                         "registry after the wizard differs from the silent install:\n"
                         "only after the wizard:\n%s\nonly after the silent install:\n%s"
                         % (describe(wizard_items - silent_items), describe(silent_items - wizard_items)))
        self.publish_screenshots()

    def publish_screenshots(self):
        """The five pages go next to the build's other screenshots under fixed names,
        for the README (docs/screenshots holds the copies that are looked at)."""
        if not self._shots:
            return
        folder = os.path.join(harness.Config.work_dir, "screenshots", "pages")
        os.makedirs(folder, exist_ok=True)
        for name, path in self._shots:
            shutil.copyfile(path, os.path.join(folder, "wizard-%s.png" % name))


class Win7WizardInstallTest(WizardInstallCase):
    windows_version = "win7"
    jpg_association = (r"HKEY_LOCAL_MACHINE\Software\Classes\.jpg", "")

    def test_images_only_answered_yes_equals_silent_assoc(self):
        self.check("yes", screenshots=True)

    def test_images_only_answered_no_equals_silent_without_assoc(self):
        self.check("no")


class WinXpWizardInstallTest(WizardInstallCase):
    windows_version = "winxp"
    # Without "For all users (XP)" the association is the user's own.
    jpg_association = (r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.jpg",
                       "ProgID")

    def test_images_only_answered_yes_equals_silent_assoc(self):
        self.check("yes")

    def test_images_only_answered_no_equals_silent_without_assoc(self):
        self.check("no")

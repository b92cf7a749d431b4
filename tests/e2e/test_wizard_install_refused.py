"""The wizard's install paths that do not end on the Finish page: an install that fails
returns to the Welcome page, and a running viewer stops the install before it starts.
Both leave the user able to correct the cause and install with the same wizard."""

import os

import harness
import wizdriver

CAPTION = "Pixmora 32-bit Setup"
DEFAULT_FOLDER = r"C:\Program Files\Pixmora"
CANT_CREATE_FOLDER = ("Can't create destination directory!\n\nPlease check your write permissions and "
                      "system policies!\n\nTry to create the destination folder manually and restart.")
VIEWER_RUNNING = ("Warning: Pixmora is running!\n"
                  "Please close all Pixmora instances before you install this version!")
INSTALLED = 0

TO_READY = ("wait-page 0", "next", "wait-page 1", "next", "wait-page 2", "next", "wait-page 3")
BUTTONS = ("sheet-enabled 12323", "sheet-enabled 12324", "sheet-enabled 2")


class RefusedInstallCase(harness.WineTestCase):
    labels = ("wizard",)
    display = True
    timeout = 300

    def buttons(self, seen):
        return [seen[key] for key in BUTTONS]

    def finish_without_actions(self, wizard):
        """From the Finish page: Done with both boxes cleared, so nothing is started."""
        wizard.drive("wait-page 4", "click 1022", "click 1020", "sync", "exit", "wait-gone")
        self.assertEqual(wizard.wait_exit(), INSTALLED)


class FailedInstallTest(RefusedInstallCase):
    def test_missing_drive_returns_to_welcome_and_notice_stays(self):
        missing = r"Q:\Pixmora"
        self.assertFalse(os.path.lexists(os.path.join(self.wine.prefix, "dosdevices", "q:")),
                         "the case needs a drive letter the prefix does not have")
        wizard = wizdriver.Wizard(self.wine).start()

        seen = wizard.drive("wait-page 0", "set-text 1000 " + missing, *TO_READY[1:], "visible 1044",
                            "next", "wait-box", "box", "box-caption", "visible 1044")
        self.assertEqual((seen["box"], seen["box-caption"]), (CANT_CREATE_FOLDER, CAPTION))
        self.assertEqual(seen.all("visible 1044"), ["0", "1"])

        seen = wizard.drive("wait-box", "answer ok", "wait-page 0", "sync", "text 1000", *BUTTONS, "no-box 500")
        self.assertEqual(seen["text 1000"], missing, "the user corrects the folder where it was entered")
        self.assertEqual(self.buttons(seen), ["0", "1", "1"], "Back off on Welcome, Next and Exit usable")

        seen = wizard.drive(*TO_READY[1:], "sync", "visible 1044", "text 1010", "painted")
        self.assertEqual(seen["visible 1044"], "1", "the notice is still shown before Next is pressed")
        self.assertEqual(seen["text 1010"], "Destination directory: " + missing)
        self.screenshot("ready-after-failure")
        self.assertFalse(self.wine.exists(DEFAULT_FOLDER), "the failed install wrote nowhere else")
        self.assertIsNone(self.wine.install_log(), "the wizard never writes the install log")

        # Back on Welcome the user gives a folder that can be made, and installs.
        wizard.drive("back", "wait-page 2", "back", "wait-page 1", "back", "wait-page 0",
                     r"set-text 1000 C:\Apps\Pixmora", *TO_READY[1:], "next")
        self.finish_without_actions(wizard)
        self.assertIn("pxmain32.exe", self.wine.files_under(r"C:\Apps\Pixmora"))


class RunningViewerTest(RefusedInstallCase):
    def test_viewer_started_before_next_on_ready_blocks_the_install(self):
        wizard = wizdriver.Wizard(self.wine).start()
        # Started after the Welcome page, whose own warning would otherwise come first.
        wizard.drive(*TO_READY)
        viewer = self.wine.start_viewer()

        seen = wizard.drive("next", "wait-box", "box", "box-caption", "answer ok", "sync", "page",
                            "visible 1044", *BUTTONS, "no-box 500")
        self.assertEqual((seen["box"], seen["box-caption"]), (VIEWER_RUNNING, CAPTION))
        self.assertEqual(seen["page"], "3", "the Ready page stays")
        self.assertEqual(seen["visible 1044"], "0", "nothing was started, so no notice")
        self.assertEqual(self.buttons(seen), ["1", "1", "1"])
        self.assertFalse(self.wine.exists(DEFAULT_FOLDER), "nothing is installed while the viewer runs")

        # Once the viewer is closed, the same Next installs.
        self.assertTrue(self.wine.stop_viewer(viewer))
        wizard.drive("next")
        self.finish_without_actions(wizard)
        self.assertIn("pxmain32.exe", self.wine.files_under(DEFAULT_FOLDER))

"""Done on the Finish page with "&Start Pixmora" checked starts the viewer that the
install has just written, and brings its window to the front before the wizard ends."""

import time

import harness
import wizdriver

DEFAULT_FOLDER = r"C:\Program Files\Pixmora"
VIEWER_LOG = r"C:\harness\viewer.log"
INSTALLED = 0


class DoneStartsViewerTest(harness.WineTestCase):
    labels = ("wizard",)
    display = True
    timeout = 300

    def test_start_pixmora_starts_the_installed_viewer_in_front(self):
        # The viewer stand-in appends each command line it receives to this file.
        self.wine.env_extra["PIXMORA_VIEWER_LOG"] = VIEWER_LOG
        wizard = wizdriver.Wizard(self.wine).start()
        # No association row is ticked, so the install asks nothing.
        seen = wizard.drive("wait-page 0", "next", "wait-page 1", "next", "wait-page 2", "next", "wait-page 3",
                            "next", "wait-page 4", "click 1022", "sync", "checked 1022", "checked 1020",
                            "no-box 300")
        self.assertEqual([seen["checked 1022"], seen["checked 1020"]], ["0", "1"])
        self.assertFalse(self.wine.find_window("Pixmora", 0), "no viewer runs before Done")

        seen = wizard.drive("exit", "wait-gone", "foreground")
        self.assertEqual(wizard.wait_exit(), INSTALLED)

        # Done looks for the viewer's window before the wizard ends.
        self.assertTrue(self.wine.find_window("Pixmora", 0), "Done started no viewer")
        logged = self.wine.read_text(VIEWER_LOG).splitlines()
        self.assertEqual(len(logged), 1, logged)
        self.assertIn(DEFAULT_FOLDER + r"\pxmain32.exe", logged[0], "the installed copy is the one started")
        # Wine settles the foreground a moment after the sheet's window goes; ask again
        # for a short while before calling it wrong.
        foreground = seen["foreground"]
        for _ in range(10):
            if foreground == "Pixmora":
                break
            time.sleep(0.3)
            result = self.wine.wine(wizard.driver, "foreground", label="wizdriver")
            foreground = wizdriver.Transcript(result.stdout)["foreground"]
        self.assertEqual(foreground, "Pixmora", "the viewer's window is brought to the front")
        self.wine.stop_viewer()

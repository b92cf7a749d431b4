"""The wizard under Wine and Xvfb, worked by the driver as a person would: the Welcome
page's defaults, Exit and a system close, the folder check, the running-viewer
warning, the folder dialog, and a walk through all five pages."""

import harness
import wizdriver

CAPTION = "Pixmora 32-bit Setup"
DEFAULT_FOLDER = r"C:\Program Files\Pixmora"
EXIT_PROMPT = "Exit setup?"
INVALID_FOLDER = "Invalid destination directory!"
VIEWER_RUNNING = ("Warning: Pixmora is running!\n"
                  "Please close all Pixmora instances before you install this version!")
WIZARD_LEFT = 3
INSTALLED = 0


class WizardCase(harness.WineTestCase):
    labels = ("wizard",)
    display = True
    timeout = 300

    def start_wizard(self):
        return wizdriver.Wizard(self.wine).start()

    def leave(self, wizard):
        """Exit, Yes: the wizard ends without an install."""
        wizard.drive("exit", "wait-box", "answer yes", "wait-gone")
        self.assertEqual(wizard.wait_exit(), WIZARD_LEFT)


class WelcomePageTest(WizardCase):
    def test_shows_the_defaults(self):
        wizard = self.start_wizard()
        seen = wizard.drive(
            "title", "page", "text 1000", "text 1013", "text 1045",
            "checked 1011", "checked 1021", "checked 1012", "checked 1016", "checked 1017",
            "enabled 1016", "enabled 1017",
            "sheet-enabled 12323", "sheet-enabled 12324", "sheet-enabled 2", "sheet-text 2",
            "no-box 300")
        self.screenshot("welcome")
        expected = {
            "title": CAPTION, "page": "0", "text 1000": DEFAULT_FOLDER,
            "text 1013": "Welcome to Pixmora setup!", "text 1045": "Pixmora EULA",
            "checked 1011": "1", "checked 1021": "1", "checked 1012": "1",
            "checked 1016": "1", "checked 1017": "0",
            "enabled 1016": "1", "enabled 1017": "1",
            "sheet-enabled 12323": "0", "sheet-enabled 12324": "1", "sheet-enabled 2": "1",
            "sheet-text 2": "&Exit",
        }
        self.assertEqual({key: seen[key] for key in expected}, expected)
        self.leave(wizard)

    def test_proposes_the_folder_of_an_earlier_installation(self):
        self.wine.import_reg({r"HKLM\SOFTWARE\Classes\Pixmora\shell\open\command":
                              {"": '"D:\\Apps\\Pixmora\\pxmain32.exe" "%1"'}})
        wizard = self.start_wizard()
        self.assertEqual(wizard.drive("text 1000")["text 1000"], "D:\\Apps\\Pixmora\\")
        self.leave(wizard)

    def test_shortcut_boxes_steer_the_radio_buttons(self):
        wizard = self.start_wizard()
        seen = wizard.drive("click 1017", "click 1019", "sync",
                            "checked 1011", "checked 1021", "checked 1012",
                            "enabled 1016", "enabled 1017", "checked 1017")
        self.assertEqual([seen[k] for k in ("checked 1011", "checked 1021", "checked 1012")], ["0", "0", "0"])
        self.assertEqual([seen["enabled 1016"], seen["enabled 1017"]], ["0", "0"])
        self.assertEqual(seen["checked 1017"], "1", "Uncheck all leaves the radio buttons' checks alone")
        seen = wizard.drive("click 1021", "sync", "enabled 1016", "enabled 1017", "checked 1021")
        self.assertEqual([seen["checked 1021"], seen["enabled 1016"], seen["enabled 1017"]], ["1", "1", "1"])
        self.leave(wizard)

    def test_refuses_folders_without_a_drive_and_back_then_stays(self):
        wizard = self.start_wizard()
        for folder in ("\\\\server\\share\\Pixmora", " C:\\Pixmora", ""):
            with self.subTest(folder=folder):
                seen = wizard.drive("set-text 1000 " + folder, "next", "wait-box", "box", "box-caption",
                                    "answer ok", "sync", "page", "sheet-enabled 12323")
                self.assertEqual((seen["box"], seen["box-caption"]), (INVALID_FOLDER, CAPTION))
                self.assertEqual(seen["page"], "0")
                self.assertEqual(seen["sheet-enabled 12323"], "1", "Next enables Back before the check")
        seen = wizard.drive("back", "no-box 500", "page", "text 1000")
        self.assertEqual(seen["page"], "0", "no page before the Welcome page")
        # A drive without a folder and trailing blanks pass the check.
        seen = wizard.drive("set-text 1000 C:", "next", "wait-page 1")
        seen = wizard.drive("back", "wait-page 0", "set-text 1000 D:\\Apps  ", "next", "wait-page 1", "page")
        self.assertEqual(seen["page"], "1")
        self.leave(wizard)

    def test_running_viewer_is_warned_about_on_every_visit(self):
        viewer = self.wine.start_viewer()
        wizard = self.start_wizard()
        seen = wizard.drive("wait-box", "box", "box-caption", "answer ok", "page", "text 1000")
        self.assertEqual((seen["box"], seen["box-caption"]), (VIEWER_RUNNING, CAPTION))
        self.assertEqual(seen["text 1000"], DEFAULT_FOLDER, "the page stays usable")
        seen = wizard.drive("next", "wait-page 1", "back", "wait-box", "box", "answer ok", "wait-page 0")
        self.assertEqual(seen["box"], VIEWER_RUNNING)
        self.wine.stop_viewer(viewer)
        wizard.drive("next", "wait-page 1", "back", "wait-page 0", "no-box 800")
        self.leave(wizard)

    def test_folder_dialog_opens_at_the_field_and_adds_pixmora(self):
        wizard = self.start_wizard()
        # The dialog shows once its initialisation, which selects the field's folder,
        # is done; the page sets the field when the dialog has gone.
        seen = wizard.drive("set-text 1000 C:\\windows\\", "click 1009", "wait-dialog Browse for Folder",
                            "dialog-ok", "sync", "text 1000")
        self.assertEqual(seen["text 1000"].lower(), "c:\\windows\\pixmora\\")
        self.leave(wizard)


class ExitTest(WizardCase):
    def test_exit_asks_no_stays_yes_ends(self):
        wizard = self.start_wizard()
        seen = wizard.drive("exit", "wait-box", "box", "box-caption", "answer no", "no-box 500", "page")
        self.assertEqual((seen["box"], seen["box-caption"]), (EXIT_PROMPT, CAPTION))
        self.assertEqual(seen["page"], "0")
        wizard.drive("exit", "wait-box", "answer yes", "wait-gone")
        self.assertEqual(wizard.wait_exit(), WIZARD_LEFT)

    def test_close_asks_like_exit(self):
        wizard = self.start_wizard()
        seen = wizard.drive("close", "wait-box", "box", "answer no", "no-box 500", "page")
        self.assertEqual((seen["box"], seen["page"]), (EXIT_PROMPT, "0"))
        wizard.drive("close", "wait-box", "answer yes", "no-box 1000", "wait-gone")
        self.assertEqual(wizard.wait_exit(), WIZARD_LEFT)

    def test_close_with_other_low_bits_is_not_asked_about(self):
        # Only the exact SC_CLOSE value asks; the system's own handling still closes.
        wizard = self.start_wizard()
        wizard.drive("syscommand F062", "no-box 1000", "wait-gone")
        self.assertEqual(wizard.wait_exit(), WIZARD_LEFT)


class WalkTest(WizardCase):
    def test_next_and_back_walk_the_five_pages(self):
        wizard = self.start_wizard()
        headings = {0: ("1013", "Welcome to Pixmora setup!"), 3: ("1014", "Ready to install!")}
        # Forward to the Ready page, with Exit answered No on each page.
        for page in range(4):
            seen = wizard.drive("wait-page %d" % page, "title", "exit", "wait-box", "box", "answer no",
                                "no-box 300", "page", "sheet-enabled 12323")
            self.assertEqual((seen["title"], seen["box"], seen["page"]), (CAPTION, EXIT_PROMPT, str(page)))
            self.assertEqual(seen["sheet-enabled 12323"], "0" if page == 0 else "1")
            if page in headings:
                control, text = headings[page]
                self.assertEqual(wizard.drive("text " + control)["text " + control], text)
            if page < 3:
                wizard.drive("next")
        # Back down to the Welcome page and forward again; the choices survive.
        wizard.drive("back", "wait-page 2", "back", "wait-page 1", "back", "wait-page 0")
        seen = wizard.drive("sheet-enabled 12323", "text 1000", "checked 1011")
        self.assertEqual((seen["sheet-enabled 12323"], seen["text 1000"], seen["checked 1011"]),
                         ("0", DEFAULT_FOLDER, "1"))
        wizard.drive("next", "wait-page 1", "next", "wait-page 2", "next", "wait-page 3")
        # Next on the Ready page installs; the Finish page leaves only Done.
        seen = wizard.drive("next", "wait-page 4", "title", "text 1015", "sheet-text 2",
                            "sheet-enabled 12323", "sheet-enabled 12324", "sheet-enabled 2",
                            "checked 1022", "checked 1020")
        self.assertEqual(seen["text 1015"], "Installation successful!")
        self.assertEqual([seen[k] for k in ("sheet-text 2", "sheet-enabled 12323", "sheet-enabled 12324",
                                            "sheet-enabled 2")], ["&Done", "0", "0", "1"])
        self.assertTrue(self.wine.exists(DEFAULT_FOLDER + r"\pxmain32.exe"))
        # Done with both boxes clear only ends the wizard, without a question.
        seen = wizard.drive("click 1022", "click 1020", "sync", "checked 1022", "checked 1020",
                            "exit", "no-box 800", "wait-gone")
        self.assertEqual((seen["checked 1022"], seen["checked 1020"]), ("0", "0"))
        self.assertEqual(wizard.wait_exit(), INSTALLED)

"""The link label, the colour label and the window framework under Wine, in the test
program labeltest.exe (tests/e2e/win/labeltest.cpp): a wizard-mode sheet whose first
page binds both labels as the setup's Welcome and Ready pages do. The program logs what
happens; the display cases look at the screen and use a real pointer (xdotool)."""

import os
import subprocess
import time

import harness

PROGRAM = r"C:\harness\labeltest.exe"
LOG = r"C:\harness\labeltest.log"
RECORD = r"C:\harness\record.txt"  # written by "labeltest.exe /record ..."

LINK_BLUE = (0, 0, 238)
VISITED_PURPLE = (85, 26, 139)
HOVER_RED = (255, 0, 0)
NOTICE_RED = (255, 0, 0)

# The ".htm" class the fallback reads: its command records how it was started.
HTM_CLASS = "PixmoraTestPage"
HTM_COMMAND = '"%s" /record htm "%%1"' % PROGRAM


class Screen:
    """A screenshot as RGB rows (via ImageMagick's PPM output)."""

    def __init__(self, png_path):
        data = subprocess.run([harness.program("convert"), png_path, "ppm:-"], stdout=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, check=True, timeout=60).stdout
        fields = data.split(maxsplit=4)
        if fields[0] != b"P6" or fields[3] != b"255":
            raise harness.HarnessError("unexpected screenshot format in %s" % png_path)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = fields[4]
        self.path = png_path

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def points(self, color, box):
        """Pixels of exactly `color` inside box (left, top, right, bottom; right and
        bottom excluded)."""
        left, top, right, bottom = box
        return [(x, y) for y in range(max(top, 0), min(bottom, self.height))
                for x in range(max(left, 0), min(right, self.width)) if self.pixel(x, y) == color]

    def bbox(self, color, box):
        found = self.points(color, box)
        if not found:
            return None
        xs = [p[0] for p in found]
        ys = [p[1] for p in found]
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def grow(box, by):
    return box[0] - by, box[1] - by, box[2] + by, box[3] + by


class LabelDisplayCase(harness.WineTestCase):
    labels = ("wizard",)
    display = True
    timeout = 300

    def start(self, *args, hand_cursor=False):
        """Registers the recording ".htm" handler and starts the program; returns the
        settled screen."""
        self.wine.copy_in(harness.Config.test_program("labeltest.exe"), PROGRAM)
        self.wine.import_reg({
            r"HKCR\.htm": {"": HTM_CLASS},
            "HKCR\\%s\\shell\\open\\command" % HTM_CLASS: {"": HTM_COMMAND},
        })
        if hand_cursor:
            # The cursor comes from <Windows>\winhlp32.exe; Wine would load its own
            # built-in program by that name unless told to take the file.
            self.wine.copy_in(harness.Config.test_program("labeltest.exe"), r"C:\windows\winhlp32.exe")
            self.wine.env_extra["WINEDLLOVERRIDES"] = (harness._base_env()["WINEDLLOVERRIDES"]
                                                     + ";winhlp32.exe=n")
        self.wine.start_background(PROGRAM, LOG, *args, label="labeltest")
        self.wait_for(lambda: "settled" in self.log(), "the label page to settle")
        self.link = self.rect("link-screen")
        self.notice = self.rect("notice-screen")
        self.page = self.rect("page-screen")
        # A spot of the page away from both labels, where the pointer rests.
        self.rest = (self.page[0] + 20, self.page[3] - 20)
        return self.wait_screen("link", lambda s: s.points(LINK_BLUE, self.link), "a blue link")

    # ---- the program's log

    def log(self):
        path = self.wine.unix_path(LOG)
        if not os.path.exists(path):
            return []
        with open(path, encoding="cp1252") as f:
            return f.read().splitlines()

    def entry(self, name):
        for line in self.log():
            if line.startswith(name + " "):
                return line[len(name) + 1:]
        self.fail("no %r line in the program's log: %r" % (name, self.log()))

    def rect(self, name):
        return tuple(int(v) for v in self.entry(name).split())

    def recorded(self):
        path = self.wine.unix_path(RECORD)
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return f.read().decode("cp1252").splitlines()

    # ---- waiting, looking and pointing

    def wait_for(self, predicate, what, timeout=30, evidence=None):
        """Polls predicate until it holds; on giving up, evidence() names what to look at."""
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                extra = evidence() if evidence else ""
                self.fail("gave up waiting for %s %s; log: %r" % (what, extra, self.log()))
            time.sleep(0.2)

    def wait_screen(self, name, predicate, what, timeout=30):
        """Screenshots until predicate(screen) holds; returns that screen. The last
        screenshot stays under the name for review."""
        shot = {}

        def look():
            shot["screen"] = Screen(self.screenshot(name))
            return predicate(shot["screen"])

        self.wait_for(look, what + " on the screen", timeout, evidence=lambda: "(see %s)" % shot["screen"].path)
        return shot["screen"]

    def xdotool(self, *args):
        subprocess.run([harness.program("xdotool")] + [str(a) for a in args], env=dict(os.environ, DISPLAY=self.xvfb.display),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True, timeout=30)

    def point_at_link(self, name="hover", replaces=None):
        """Moves the pointer onto the link and returns the screen once the link has
        seen it: drawn in the hover red (and no longer in the colour `replaces`)."""
        # Through a resting point first: Wine reports no move to where it last saw
        # the pointer.
        self.xdotool("mousemove", *self.rest)
        self.xdotool("mousemove", (self.link[0] + self.link[2]) // 2, (self.link[1] + self.link[3]) // 2)
        return self.wait_screen(
            name, lambda s: s.points(HOVER_RED, self.link) and not (replaces and s.points(replaces, self.link)),
            "the hovered link in red")

    def click_link(self):
        # Only a link that has taken the pointer is clicked: a button press that Wine
        # delivers before the move may land beside it.
        self.point_at_link("before-click")
        clicks = len([l for l in self.log() if l.startswith("click ")])
        self.xdotool("click", 1)
        self.wait_for(lambda: len([l for l in self.log() if l.startswith("click ")]) > clicks, "the click")
        return [l for l in self.log() if l.startswith("click ")][-1]

    def leave_link(self):
        self.xdotool("mousemove", *self.rest)


class LabelLookTest(LabelDisplayCase):
    def test_link_blue_underlined_and_fitted_notice_red_bold_centred(self):
        screen = self.start()

        # The link: blue text, underlined over its whole width, in a control that
        # shrank to its text from its left edge.
        before, after = self.rect("link-before"), self.rect("link-after")
        self.assertEqual(after[:2], before[:2], "the left static must keep its top-left corner")
        self.assertLess(after[2], before[2], "the static did not shrink to its text")
        blue = screen.bbox(LINK_BLUE, grow(self.link, 4))
        self.assertIsNotNone(blue)
        self.assertGreaterEqual(blue[0], self.link[0])
        self.assertLessEqual(blue[2], self.link[2], "blue text reaches past the fitted control")
        self.assertGreaterEqual(blue[2] - blue[0], (self.link[2] - self.link[0]) - 3,
                                "the control is wider than its text")
        underline = [x for x, y in screen.points(LINK_BLUE, self.link) if y == blue[3] - 1]
        self.assertGreaterEqual(len(underline), 0.9 * (blue[2] - blue[0]),
                                "the link's lowest blue row is not an underline (%s)" % screen.path)
        self.assertEqual(self.entry("link-address"), "Pixmora EULA", "an empty address takes the text")
        self.assertEqual(self.entry("link-notify"), "1")

        # The notice: red, its own bold Arial 18 font, centred both ways.
        red = screen.bbox(NOTICE_RED, self.notice)
        self.assertIsNotNone(red, "no red notice in %s" % screen.path)
        self.assertEqual(screen.bbox(NOTICE_RED, grow(self.notice, 10)), red, "red outside the notice")
        centre_x = (self.notice[0] + self.notice[2]) / 2
        centre_y = (self.notice[1] + self.notice[3]) / 2
        self.assertLessEqual(abs((red[0] + red[2]) / 2 - centre_x), 2, "text not centred across")
        self.assertLessEqual(abs((red[1] + red[3]) / 2 - centre_y), 4, "text not centred vertically")
        self.assertEqual(self.entry("notice-font"),
                         "face=Arial height=18 width=0 weight=700 italic=0 underline=0 strikeout=0 charset=0 "
                         "out=0 clip=0 quality=4 pitch=0 esc=0 orient=0")
        self.assertEqual(self.entry("notice-window-font-kept"), "1", "the label set its font on the window")
        # Wine keeps no winhlp32.exe in the Windows folder: no hand cursor, nothing else lost.
        self.assertEqual(self.entry("link-cursor"), "0")

    def test_hover_turns_red_and_leaving_restores_blue_underlined(self):
        self.start(hand_cursor=True)
        self.assertEqual(self.entry("link-cursor"), "1")
        self.point_at_link(replaces=LINK_BLUE)
        self.wait_for(lambda: any(l.startswith("setcursor ") for l in self.log()), "a cursor request")
        self.assertEqual(self.entry("setcursor"), "result=1 hand=1")
        self.leave_link()
        screen = self.wait_screen("left", lambda s: s.points(LINK_BLUE, self.link) and not s.points(HOVER_RED, self.link),
                                  "the link blue again")
        blue = screen.bbox(LINK_BLUE, self.link)
        underline = [x for x, y in screen.points(LINK_BLUE, self.link) if y == blue[3] - 1]
        self.assertGreaterEqual(len(underline), 0.9 * (blue[2] - blue[0]), "always-underlined link lost its line")


class LinkClickTest(LabelDisplayCase):
    def test_fallback_runs_htm_command_then_failed_click_clears_visited(self):
        # "Pixmora EULA" is no file and no URL: the shell cannot open it, so the
        # command of the ".htm" class runs, cut before "%1" in quotes.
        self.start()
        self.assertEqual(self.click_link(), "click visited=1 hovering=0")
        self.wait_for(self.recorded, "the .htm command")
        self.assertEqual(self.recorded(), ['"%s" /record htm  Pixmora EULA' % PROGRAM])
        self.leave_link()
        self.wait_screen("visited", lambda s: s.points(VISITED_PURPLE, self.link) and not s.points(LINK_BLUE, self.link),
                         "the visited link in purple")

        # Hovering wins over visited.
        self.point_at_link("visited-hover")

        # With no ".htm" handler left, a click opens nothing and clears the visited state.
        self.wine.import_reg({r"HKCR\.htm": None})
        self.assertEqual(self.click_link(), "click visited=0 hovering=0")
        self.leave_link()
        self.wait_screen("failed", lambda s: s.points(LINK_BLUE, self.link) and not s.points(VISITED_PURPLE, self.link),
                         "the link blue again after a failed click")
        self.assertEqual(len(self.recorded()), 1, "the failed click ran something")

    def test_address_the_shell_opens_needs_no_fallback(self):
        self.wine.import_reg({
            r"HKCR\pxtestproto": {"": "URL:Pixmora test protocol", "URL Protocol": ""},
            r"HKCR\pxtestproto\shell\open\command": {"": '"%s" /record shell "%%1"' % PROGRAM},
        })
        self.start("/address=pxtestproto:eula")
        self.assertEqual(self.entry("link-address"), "pxtestproto:eula")
        self.assertEqual(self.click_link(), "click visited=1 hovering=0")
        self.wait_for(self.recorded, "the protocol handler")
        self.assertEqual(len(self.recorded()), 1)
        self.assertIn("/record shell", self.recorded()[0])
        self.assertIn("pxtestproto:eula", self.recorded()[0])


class FrameworkNavigationTest(harness.WineTestCase):
    """The sheet works itself from its own timer (labeltest.exe /nav); Wine's null
    display driver is enough."""

    labels = ("wizard",)

    def test_hooks_data_exchange_and_jumps(self):
        self.wine.copy_in(harness.Config.test_program("labeltest.exe"), PROGRAM)
        result = self.wine.wine(PROGRAM, LOG, "/nav", label="labeltest-nav", timeout=120)
        self.assertEqual(result.status, 0)
        with open(self.wine.unix_path(LOG), encoding="cp1252") as f:
            lines = f.read().splitlines()
        # Only the framework's events, in order (layout lines aside).
        events = [l for l in lines if l.split(" ")[0] in (
            "sheet-init", "ddx", "init", "setactive", "killactive", "wiznext", "wizback", "button",
            "link-destroyed", "title", "command", "domodal")]
        self.assertEqual(events, [
            "sheet-init active=0 pages=3",
            # The first page: data exchange at its creation, already the active page.
            "ddx 201 load active=0",
            "init 201 active=0",
            "setactive 201 active=0",
            "button 1100",
            # Next returns template 203: the second page is skipped.
            "wiznext 201 active=0",
            "ddx 201 save active=0",
            "killactive 201",
            "ddx 203 load active=2",
            "init 203 active=2",
            "setactive 203 active=2",
            # Back returning 0 goes to the previous page.
            "wizback 203 active=2 result=0",
            "ddx 203 save active=2",
            "killactive 203",
            "ddx 202 load active=1",
            "init 202 active=1",
            "setactive 202 active=1",
            # -1 stays.
            "wizback 202 active=1 result=-1",
            # A template id jumps; a page shown again exchanges its data again.
            "wizback 202 active=1 result=201",
            "ddx 202 save active=1",
            "killactive 202",
            "ddx 201 load active=0",
            "setactive 201 active=0",
            "link-destroyed bound=0 exists=0",
            "title Title from the timer",
            # Cancel reaches the sheet's OnCommand, whose default ends the run.
            "command 2 active=0",
            "domodal 0 link-bound=0",
        ])

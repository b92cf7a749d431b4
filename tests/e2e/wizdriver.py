"""The Python side of the wizard driver (win/wizdriver.c).

    wizard = wizdriver.Wizard(self.wine).start()
    seen = wizard.drive("text 1000", "checked 1011", "exit", "wait-box", "box", "answer no")
    self.assertEqual(seen["text 1000"], r"C:\\Program Files\\Pixmora")
    self.assertEqual(seen["box"], "Exit setup?")
    ...
    self.assertEqual(wizard.wait_exit(), 3)

Each drive() call runs the driver once with the given commands (see the top of
wizdriver.c), after a "wait-sheet"; a command that fails fails the test with the
driver's whole output. The setup runs from launch.exe, so its exit status is exact.
"""

import harness


def unescape(text):
    """Reverses the driver's escapes: \\\\, \\n, \\r and \\t."""
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


# Commands whose printed line carries one or two arguments before the value.
_ARGUMENTS = {"text": 1, "sheet-text": 1, "checked": 1, "enabled": 1, "sheet-enabled": 1,
              "visible": 1, "list-count": 1, "list-state": 2}


class Transcript:
    """What one driver run printed, in order. t["text 1000"] is the last value printed
    for that command and argument; t.all("page") every one."""

    def __init__(self, output):
        self.lines = []
        for line in output.splitlines():
            words = line.split(" ")
            if not words or words[0] == "FAIL":
                continue
            taken = 1 + _ARGUMENTS.get(words[0], 0)
            self.lines.append((" ".join(words[:taken]), unescape(" ".join(words[taken:]))))

    def all(self, key):
        return [value for k, value in self.lines if k == key]

    def __getitem__(self, key):
        values = self.all(key)
        if not values:
            raise KeyError("the driver printed no %r" % key)
        return values[-1]


class Wizard:
    """The setup's wizard running in a prefix, and the driver that works it."""

    def __init__(self, wine, command_line="pixmora-setup.exe", cwd=r"C:\work"):
        self.wine = wine
        self.command_line = command_line
        self.cwd = cwd
        self.process = None
        self._runs = 0

    def start(self):
        wine = self.wine
        wine.install_setup()
        self.driver = wine._install_helper(harness.Config.test_program("wizdriver.exe"))
        self.process = wine.start_exact(self.command_line, self.cwd)
        return self

    def drive(self, *commands, timeout=180):
        self._runs += 1
        script = r"C:\harness\wizdriver-%03d.txt" % self._runs
        lines = list(commands)
        if not lines or lines[0] != "wait-sheet":
            lines.insert(0, "wait-sheet")
        self.wine.write_file(script, ("\r\n".join(lines) + "\r\n").encode("cp1252"))
        result = self.wine.wine(self.driver, "-f", script, timeout=timeout, label="wizdriver")
        if result.status != 0:
            raise AssertionError("the wizard driver failed:\n%s\n--- script ---\n%s"
                                 % (result.stdout, "\n".join(lines)))
        return Transcript(result.stdout)

    def wait_exit(self, timeout=60):
        """The setup's exit status once it has ended."""
        try:
            return self.process.wait(timeout).status
        except harness.HarnessError as error:
            raise AssertionError(str(error))

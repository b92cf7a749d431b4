r"""Wine end-to-end harness for Pixmora Setup (Python 3 standard library only).

How to add a case
-----------------
Put a file tests/e2e/test_<topic>.py next to this one:

    import harness

    class SilentFolderTest(harness.WineTestCase):
        windows_version = "winxp"      # optional; the template reports win7

        def test_quoted_folder(self):
            run = self.wine.run_setup('/silent /folder="C:\A B" /desktop=1')
            self.assertEqual(run.status, 0)
            self.assertIn("pxmain32.exe", self.wine.files_under(r"C:\A B"))
            reg = self.wine.registry()             # stops the server, reads the .reg files
            cmd = reg.data(r"HKCR\Applications\pxmain32.exe\shell\open\command")
            link = self.wine.shortcut(self.wine.user_folder(harness.USER_DESKTOP) + r"\Pixmora.lnk")
            entries = self.wine.log_entries()      # the install log of C:\work, parsed

Every test method becomes one ctest test, "e2e.<module>.<Class>.<method>", found when
CMake configures the host build (re-run happens by itself when a test file changes).
A table of cases that differ only in their data is one class with `rows` and
`check_row`, decorated with @harness.table: each row becomes its own test_<name>.
Class attributes steer it: `labels` (ctest labels, default ("e2e",); wizard cases use
("wizard",)), `timeout` (seconds), `windows_version`, `display` (True: a private Xvfb
and the X11 driver, see self.screenshot; otherwise Wine's null display driver, where
windows exist but nothing is drawn), `locale` (LC_ALL for Wine: the user's language).

Other helpers of self.wine: run_exact / start_exact (any program with an exact command
line, waited for or in the background), start_viewer / stop_viewer / find_window,
import_reg / set_windows_version, reg_export, read_bytes / write_file / copy_in,
map_drive, wine (any wine64 command; output goes to files under the case's logs/).

Each case gets its own copy of the template prefix, its own HOME and one persistent
wine server, stopped with `wineserver -k` whatever happens. A case that needs several
prefixes (a table of Windows versions, say) opens them with `self.fresh_prefix(...)`.
A passing case's folder is removed; a failing one keeps its registry, drive C (without
C:\windows) and the output of every Wine command under <work>/cases/<case>/.

Run cases by hand (ctest removes its template at the end, so make one first):
    cd tests/e2e && export PIXMORA_E2E_WORK=<build>/e2e PIXMORA_WIN64_DIR=<win64 build>
    python3 harness.py make-template
    python3 -m unittest test_foundation.ViewerStandInTest
"""

import atexit
import codecs
import contextlib
import importlib
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time
import unittest

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

# Shell folders as Wine lays them out ("<user>" is filled in by WinePrefix.user_folder).
COMMON_DESKTOP = r"C:\users\Public\Desktop"
COMMON_PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
USER_DESKTOP = r"C:\users\<user>\Desktop"
USER_PROGRAMS = r"C:\users\<user>\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
PROGRAM_FILES = r"C:\Program Files"

WINDOWS_VERSIONS = ("win95", "win98", "winme", "nt40", "win2k", "winxp", "win2003",
                    "vista", "win2008", "win7", "win8", "win81", "win10")

INSTALL_LOG = "Pixmora_Install.log"
LOG_SEPARATOR = b"-" * 48 + b"\r\n"

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class HarnessError(Exception):
    """The harness itself could not do what a case asked (not a product fault)."""


def program(name):
    """The path of an outside program a case starts. A missing one fails the case
    with its name, never with a bare FileNotFoundError or a skip."""
    path = name if os.path.isabs(name) else shutil.which(name)
    if not path or not os.access(path, os.X_OK):
        raise HarnessError("%s is missing on this machine: tools/bootstrap.sh installs it" % name)
    return path


# --------------------------------------------------------------------------- config

class Config:
    """Where things are; ctest passes these through the environment."""

    source_dir = os.environ.get("PIXMORA_SOURCE_DIR", SOURCE_DIR)
    win64_dir = os.environ.get("PIXMORA_WIN64_DIR", os.path.join(SOURCE_DIR, "build", "win64"))
    work_dir = os.environ.get("PIXMORA_E2E_WORK", os.path.join(SOURCE_DIR, "build", "e2e-work"))

    @classmethod
    def template_dir(cls):
        return os.path.join(cls.work_dir, "template")

    @classmethod
    def built(cls, relative):
        """A file of the win64 build by its path inside the build folder."""
        path = os.path.join(cls.win64_dir, relative)
        if not os.path.isfile(path):
            raise HarnessError("%s is missing: build the win64 preset first "
                               "(cmake --build %s)" % (path, cls.win64_dir))
        return path

    @classmethod
    def find_built(cls, name, under=""):
        """A file of the win64 build found by name (first in path order; variants and
        CMake's own folders are not searched)."""
        root = os.path.join(cls.win64_dir, under)
        hits = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if d not in ("CMakeFiles", "variants")]
            hits += [os.path.join(folder, f) for f in files if f.lower() == name.lower()]
        if not hits:
            raise HarnessError("%s not found under %s: build the win64 preset first" % (name, root))
        return sorted(hits)[0]

    @classmethod
    def payload_file(cls, relative):
        r"""A payload file as the win64 build lays it out for embedding, by its path
        below an installation folder (r"Plugins\Glyphs.dll")."""
        return cls.built(os.path.join("payload", "files", *relative.split("\\")))

    @classmethod
    def setup_exe(cls):
        return cls.built("pixmora-setup.exe")

    @classmethod
    def launcher_exe(cls):
        return cls.built(os.path.join("tests", "e2e", "win", "launch.exe"))

    @classmethod
    def test_program(cls, name):
        """A helper program built from tests/e2e/win (verprobe.exe, a wizard driver...)."""
        return cls.built(os.path.join("tests", "e2e", "win", name))


# ------------------------------------------------------------------ process helpers

# ctest kills a case that outlives its TIMEOUT without a chance to clean up, which
# would leave its wine server running. So a case ends itself a little earlier: every
# wait is cut to this deadline (time.monotonic(); None for no limit).
_deadline = None
# Prefixes with a server and Xvfb instances still running, ended at exit whatever
# happened (an interrupt, a harness error outside a test).
_live = set()


def _stop_everything():
    for item in list(_live):
        with contextlib.suppress(Exception):
            item.stop()


atexit.register(_stop_everything)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))


def _time_left(timeout):
    if _deadline is None:
        return timeout
    return max(0.1, min(timeout, _deadline - time.monotonic()))


def _base_env():
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("WINE") and k not in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL")}
    env["WINEDEBUG"] = "-all"
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
    env["LC_ALL"] = "en_US.UTF-8"
    return env


def _kill_group(process):
    with contextlib.suppress(ProcessLookupError, PermissionError):
        os.killpg(process.pid, signal.SIGKILL)
    with contextlib.suppress(subprocess.TimeoutExpired):
        process.wait(5)


class CommandResult:
    """What one Wine command left behind: its status and the files its output went to."""

    def __init__(self, args, status, stdout_path, stderr_path):
        self.args = args
        self.status = status
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path

    @property
    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    @property
    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def __repr__(self):
        return "CommandResult(%r, status=%r)" % (self.args, self.status)


class RunResult:
    """The setup (or any program) started with an exact command line."""

    def __init__(self, command_line, status, launcher):
        self.command_line = command_line
        self.status = status          # the child's full 32-bit exit status
        self.launcher = launcher      # CommandResult of launch.exe

    def __repr__(self):
        return "RunResult(%r, status=%r)" % (self.command_line, self.status)


# --------------------------------------------------------------------------- paths

def _resolve_case_insensitive(root, parts):
    """Joins parts onto root, matching each part without regard to case as Wine does;
    parts that do not exist are joined as given."""
    path = root
    for part in parts:
        exact = os.path.join(path, part)
        if not os.path.exists(exact) and os.path.isdir(path):
            for entry in os.listdir(path):
                if entry.lower() == part.lower():
                    exact = os.path.join(path, entry)
                    break
        path = exact
    return path


# ------------------------------------------------------------------------ registry

REG_TYPES = {0: "REG_NONE", 1: "REG_SZ", 2: "REG_EXPAND_SZ", 3: "REG_BINARY", 4: "REG_DWORD",
             5: "REG_DWORD_BIG_ENDIAN", 6: "REG_LINK", 7: "REG_MULTI_SZ", 11: "REG_QWORD"}
ROOT_ALIASES = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCU": "HKEY_CURRENT_USER", "HKU": "HKEY_USERS"}


class RegValue(tuple):
    """(type, data) of one value: type is a name such as "REG_SZ"; data is a str for the
    string types (without the terminating zero), a list of str for REG_MULTI_SZ, an int
    for REG_DWORD and REG_QWORD and bytes otherwise. `raw` holds the stored bytes, so a
    test can tell a string written without its terminator (Wine keeps those as hex(1))."""

    def __new__(cls, type_name, data, raw):
        self = super().__new__(cls, (type_name, data))
        self.raw = raw
        return self

    @property
    def type(self):
        return self[0]

    @property
    def data(self):
        return self[1]


def _decode_value(type_code, raw):
    name = REG_TYPES.get(type_code, "REG_TYPE_%d" % type_code)
    if type_code in (1, 2, 6):
        text = raw.decode("utf-16-le", "replace")
        return RegValue(name, text[:-1] if text.endswith("\0") else text, raw)
    if type_code == 7:
        text = raw.decode("utf-16-le", "replace")
        items = text.split("\0")
        while items and items[-1] == "":
            items.pop()
        return RegValue(name, items, raw)
    if type_code == 4 and len(raw) == 4:
        return RegValue(name, int.from_bytes(raw, "little"), raw)
    if type_code == 11 and len(raw) == 8:
        return RegValue(name, int.from_bytes(raw, "little"), raw)
    return RegValue(name, bytes(raw), raw)


class ValueMap:
    """The values of one key; names compare without regard to case ("" is the default)."""

    def __init__(self):
        self._items = {}

    def __setitem__(self, name, value):
        self._items[name.lower()] = (name, value)

    def __getitem__(self, name):
        return self._items[name.lower()][1]

    def get(self, name, default=None):
        item = self._items.get(name.lower())
        return item[1] if item else default

    def __contains__(self, name):
        return name.lower() in self._items

    def __len__(self):
        return len(self._items)

    def __iter__(self):
        return iter(sorted(name for name, _ in self._items.values()))

    def items(self):
        return sorted(self._items.values(), key=lambda item: item[0].lower())

    def as_dict(self):
        return dict(self.items())

    def __repr__(self):
        return "ValueMap(%r)" % self.as_dict()


def canonical_key(path):
    """Full key path with the root spelled out. HKCR means the machine's classes
    (HKLM\\Software\\Classes), which is where Wine puts what a program writes there."""
    path = path.strip("\\")
    root, _, rest = path.partition("\\")
    upper = root.upper()
    if upper in ("HKCR", "HKEY_CLASSES_ROOT"):
        return "HKEY_LOCAL_MACHINE\\Software\\Classes" + ("\\" + rest if rest else "")
    root = ROOT_ALIASES.get(upper, upper)
    return root + ("\\" + rest if rest else "")


class Registry:
    """key -> {value name: (type, data)} with case-insensitive keys and value names."""

    def __init__(self):
        self._keys = {}

    def add_key(self, path):
        path = canonical_key(path)
        entry = self._keys.get(path.lower())
        if entry is None:
            entry = self._keys[path.lower()] = (path, ValueMap())
        return entry[1]

    def key(self, path):
        """The values of a key, or None when the key is not there."""
        entry = self._keys.get(canonical_key(path).lower())
        return entry[1] if entry else None

    def has_key(self, path):
        # Wine's files leave out keys that have subkeys but no values of their own.
        wanted = canonical_key(path).lower()
        return wanted in self._keys or any(k.startswith(wanted + "\\") for k in self._keys)

    __contains__ = has_key

    def value(self, path, name=""):
        values = self.key(path)
        return values.get(name) if values is not None else None

    def data(self, path, name=""):
        value = self.value(path, name)
        return value.data if value is not None else None

    def subkeys(self, path):
        """Names of the direct subkeys, sorted without regard to case."""
        prefix = canonical_key(path).lower() + "\\"
        names = {}
        for lower, (display, _) in self._keys.items():
            if lower.startswith(prefix):
                first = display[len(prefix):].split("\\")[0]
                names.setdefault(first.lower(), first)
        return sorted(names.values(), key=str.lower)

    def keys(self, under=None):
        """Full paths of the stored keys (all, or those at and below `under`)."""
        if under is None:
            return sorted(display for display, _ in self._keys.values())
        base = canonical_key(under).lower()
        return sorted(display for lower, (display, _) in self._keys.items()
                      if lower == base or lower.startswith(base + "\\"))

    def changes_since(self, before):
        """(key, value name, old, new) for every value added, changed or removed."""
        changes = []
        for lower in sorted(set(self._keys) | set(before._keys)):
            new_display, new_values = self._keys.get(lower, (None, ValueMap()))
            old_display, old_values = before._keys.get(lower, (None, ValueMap()))
            display = new_display or old_display
            for name in sorted(set(new_values) | set(old_values), key=str.lower):
                old, new = old_values.get(name), new_values.get(name)
                if old is None or new is None or old.raw != new.raw:
                    changes.append((display, name, old, new))
        return changes


_ESCAPES = {"a": "\a", "b": "\b", "e": "\x1b", "f": "\f", "n": "\n", "r": "\r", "t": "\t",
            "v": "\v", "\\": "\\", '"': '"', "0": "\0"}


def _unescape_wine(text, pos, end_char):
    """Reads Wine's escaped string from text[pos:] up to an unescaped end_char (or the
    end); returns (string, position after it)."""
    out = []
    while pos < len(text) and text[pos] != end_char:
        ch = text[pos]
        if ch != "\\" or pos + 1 >= len(text):
            out.append(ch)
            pos += 1
            continue
        nxt = text[pos + 1]
        if nxt == "x":
            match = re.match(r"[0-9a-fA-F]{1,4}", text[pos + 2:pos + 6])
            if match:
                out.append(chr(int(match.group(0), 16)))
                pos += 2 + len(match.group(0))
                continue
        match = re.match(r"[0-7]{1,3}", text[pos + 1:pos + 4])
        if match:
            out.append(chr(int(match.group(0), 8)))
            pos += 1 + len(match.group(0))
            continue
        out.append(_ESCAPES.get(nxt, nxt))
        pos += 2
    return "".join(out), pos + 1


def _parse_hex_bytes(text):
    text = text.replace("\\", "").replace("\n", "").replace(" ", "")
    return bytes(int(b, 16) for b in text.split(",") if b)


def _parse_data(text, unescape):
    """Data part of one value line in either file format -> (type code, raw bytes)."""
    if text.startswith('"'):
        string, _ = unescape(text, 1, '"')
        return 1, (string + "\0").encode("utf-16-le")
    match = re.match(r"str\(([0-9a-fA-F]+)\):\"", text)
    if match:
        string, _ = unescape(text, match.end(), '"')
        return int(match.group(1), 16), (string + "\0").encode("utf-16-le")
    if text.startswith("dword:"):
        return 4, int(text[6:].strip(), 16).to_bytes(4, "little")
    match = re.match(r"hex(?:\(([0-9a-fA-F]+)\))?:", text)
    if match:
        code = int(match.group(1), 16) if match.group(1) else 3
        return code, _parse_hex_bytes(text[match.end():])
    raise HarnessError("unknown registry data: %r" % text[:60])


def _logical_lines(text):
    """Joins continuation lines (a line ending in a backslash outside a string)."""
    pending = ""
    for line in text.splitlines():
        if pending:
            line = pending + line.lstrip()
            pending = ""
        stripped = line.rstrip()
        if stripped.endswith("\\") and re.search(r"=(hex|dword|str)", stripped):
            pending = stripped[:-1]
            continue
        yield line
    if pending:
        yield pending


def _parse_value_line(line, unescape):
    if line.startswith("@="):
        name, rest = "", line[2:]
    elif line.startswith('"'):
        name, pos = unescape(line, 1, '"')
        if pos >= len(line) or line[pos] != "=":
            return None
        rest = line[pos + 1:]
    else:
        return None
    code, raw = _parse_data(rest, unescape)
    return name, _decode_value(code, raw)


def parse_wine_registry(text, root, registry=None):
    """Parses Wine's own registry file (system.reg with root HKEY_LOCAL_MACHINE,
    user.reg with root HKEY_CURRENT_USER) into a Registry."""
    registry = registry or Registry()
    values = None
    for line in _logical_lines(text):
        if line.startswith("["):
            name, _ = _unescape_wine(line, 1, "]")
            values = registry.add_key(root + "\\" + name)
        elif values is not None:
            parsed = _parse_value_line(line, _unescape_wine)
            if parsed:
                values[parsed[0]] = parsed[1]
    return registry


def _unescape_export(text, pos, end_char):
    # The exported format escapes only backslash, quote and line breaks.
    out = []
    while pos < len(text) and text[pos] != end_char:
        if text[pos] == "\\" and pos + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "0": "\0"}.get(text[pos + 1], text[pos + 1]))
            pos += 2
        else:
            out.append(text[pos])
            pos += 1
    return "".join(out), pos + 1


def parse_reg_export(data, registry=None):
    """Parses a `reg export` / `regedit /E` file (UTF-16LE with BOM, or REGEDIT4 text)."""
    if data.startswith(codecs.BOM_UTF16_LE):
        text = data[2:].decode("utf-16-le")
    else:
        text = data.decode("utf-8", "replace")
    registry = registry or Registry()
    values = None
    for line in _logical_lines(text):
        line = line.rstrip("\r")
        if line.startswith("[") and line.endswith("]"):
            values = registry.add_key(line[1:-1])
        elif values is not None:
            parsed = _parse_value_line(line, _unescape_export)
            if parsed:
                values[parsed[0]] = parsed[1]
    return registry


def reg_file_text(entries):
    """A "Windows Registry Editor Version 5.00" text from {key: {name: value}}: str is
    REG_SZ, int REG_DWORD, bytes REG_BINARY, (type code, bytes) anything else; a value
    of None deletes the value, and a key mapped to None is deleted."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in entries.items():
        if values is None:
            lines += ["[-%s]" % canonical_key(key), ""]
            continue
        lines.append("[%s]" % canonical_key(key))
        for name, value in values.items():
            left = "@" if name == "" else '"%s"' % name.replace("\\", "\\\\").replace('"', '\\"')
            if value is None:
                right = "-"
            elif isinstance(value, str):
                right = '"%s"' % value.replace("\\", "\\\\").replace('"', '\\"')
            elif isinstance(value, bool) or not isinstance(value, (int, bytes, tuple)):
                raise HarnessError("cannot write %r to the registry" % (value,))
            elif isinstance(value, int):
                right = "dword:%08x" % value
            elif isinstance(value, bytes):
                right = "hex:" + ",".join("%02x" % b for b in value)
            else:
                right = "hex(%x):" % value[0] + ",".join("%02x" % b for b in value[1])
            lines.append("%s=%s" % (left, right))
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


# ----------------------------------------------------------------------- shortcuts

class Shortcut:
    """Fields of a .lnk file as lnkinfo reads them (None when the link has no such field)."""

    FIELDS = {"Local path": "target", "Relative path": "relative_path",
              "Command line arguments": "arguments", "Icon location": "icon_location",
              "Description": "description", "Working directory": "working_directory"}

    def __init__(self, fields):
        self.fields = fields
        for label, attribute in self.FIELDS.items():
            setattr(self, attribute, fields.get(label))
        index = fields.get("Icon index")
        self.icon_index = int(index) if index not in (None, "") else None

    def __repr__(self):
        return "Shortcut(%r)" % {a: getattr(self, a) for a in list(self.FIELDS.values()) + ["icon_index"]}


def parse_lnkinfo(text):
    """The "Link information:" block of lnkinfo's report as a Shortcut."""
    fields = {}
    in_block = False
    for line in text.splitlines():
        if line.startswith("Link information:"):
            in_block = True
            continue
        if in_block:
            if line and not line.startswith("\t"):
                break
            label, sep, value = line.strip().partition(":")
            if sep:
                # lnkinfo pads the label with tabs and puts one blank after the colon.
                fields[label.strip()] = value[1:] if value.startswith(" ") else value
    return Shortcut(fields)


# ------------------------------------------------------------------------ install log

class LogEntry:
    def __init__(self, date, time_text, raw_message):
        self.date = date
        self.time = time_text
        self.raw = raw_message                       # as stored, CR LF line breaks included
        self.text = raw_message.replace("\r\n", "\n")

    def __repr__(self):
        return "LogEntry(%r, %r, %r)" % (self.date, self.time, self.raw)


def parse_install_log(data):
    """Entries of the install log: "<date> - <hh:mm:ss>: <text>" CR LF, each followed by
    48 hyphens and CR LF. Anything that does not have that shape raises HarnessError, so
    a malformed log fails the case that reads it."""
    entries = []
    chunks = data.split(LOG_SEPARATOR)
    if chunks[-1] != b"":
        raise HarnessError("install log does not end with the separator line: %r" % data[-80:])
    for chunk in chunks[:-1]:
        text = chunk.decode("cp1252", "replace")
        match = re.fullmatch(r"(.*?) - (\d\d:\d\d:\d\d): (.*)\r\n", text, re.DOTALL)
        if not match:
            raise HarnessError("malformed install log entry: %r" % text)
        entries.append(LogEntry(match.group(1), match.group(2), match.group(3)))
    return entries


# ------------------------------------------------------------------------------ Xvfb

class Xvfb:
    """A private X server; the display number is picked by Xvfb itself (-displayfd), so
    parallel cases never race for one."""

    def __init__(self, log_dir, width=1024, height=768, depth=24):
        self.size = (width, height, depth)
        self.log_dir = log_dir
        self.process = None
        self.display = None

    def start(self, timeout=20):
        read_fd, write_fd = os.pipe()
        width, height, depth = self.size
        with open(os.path.join(self.log_dir, "xvfb.log"), "wb") as log:
            self.process = subprocess.Popen(
                [program("Xvfb"), "-displayfd", str(write_fd), "-screen", "0",
                 "%dx%dx%d" % (width, height, depth), "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_fd,),
                start_new_session=True)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + timeout
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_fd], [], [], max(left, 0))
                if not ready:
                    raise HarnessError("Xvfb did not report a display within %d s" % timeout)
                chunk = os.read(read_fd, 16)
                if not chunk:
                    raise HarnessError("Xvfb ended before it reported a display (see xvfb.log)")
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_fd)
        self.display = ":" + number.decode().strip()
        _live.add(self)
        return self

    def screenshot(self, path):
        """Saves the whole screen (ImageMagick `import -window root`)."""
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run([program("import"), "-window", "root", path], env=env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
        return path

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                _kill_group(self.process)
        self.process = None
        _live.discard(self)


# ------------------------------------------------------------------- Wine prefixes

class Background:
    """A program started by start_exact."""

    def __init__(self, wine, process, command_line, status_path):
        self.wine = wine
        self.process = process
        self.command_line = command_line
        self.status_path = status_path

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=120):
        """Waits for the program's end and returns its RunResult."""
        result = self.wine._wait(self.process, timeout, check=False)
        return _launch_result(self.command_line, result, self.status_path)


def _launch_result(command_line, result, status_path):
    """The RunResult of a launch.exe run, from the status file it leaves."""
    if not os.path.exists(status_path):
        raise HarnessError("launch.exe wrote no status for %r (wine status %d, output in %s.*): %s"
                           % (command_line, result.status, result.stdout_path[:-4], result.stderr))
    with open(status_path) as f:
        return RunResult(command_line, int(f.read().strip()), result)


def _never_ran(result, started_marker=None):
    """True for a Wine command that ended with status 1 and no output at all (and, for a
    launch, before launch.exe's first step). Under load Wine 8 now and then ends a
    process that way before it runs any of its own code: seen as the first command after
    the server started and as a launch; its cause inside Wine is not known. Nothing of
    the program ran, so such a start may be repeated; each one shows in the case's logs."""
    if result.status != 1 or (started_marker and os.path.exists(started_marker)):
        return False
    return all(os.path.getsize(path) == 0 for path in (result.stdout_path, result.stderr_path))


def _wine_socket_dir(prefix):
    """The wine server's socket folder for a prefix (Debian keeps it under a private
    /tmp folder named in <prefix>/wineserver), or None."""
    with contextlib.suppress(OSError):
        with open(os.path.join(prefix, "wineserver")) as f:
            base = os.path.join("/tmp", f.read().strip())
        st = os.stat(prefix)
        return os.path.join(base, "server-%x-%x" % (st.st_dev, st.st_ino))
    return None


# Program files, libraries and language tables of C:\windows, which Wine only reads
# once the template is made: a case's prefix links to the template's copy instead of
# copying 600 MB (and removing it again) for every case.
SHARED_SYSTEM_FILES = frozenset(("dll", "exe", "nls", "sys", "drv", "ocx", "cpl", "acm", "tlb", "ds", "ax", "com"))


def _identity(path):
    stat = os.stat(path)
    return stat.st_ino, stat.st_size, stat.st_mtime_ns


def _copy_prefix(template, dest):
    """Copies the template prefix to dest, with C:\\windows's program files as hard links
    to the template's; returns {template file: its identity} of those."""
    shared = {}
    windows = os.path.join(template, "drive_c", "windows") + os.sep

    def copy(source, target):
        if source.startswith(windows) and source.rsplit(".", 1)[-1].lower() in SHARED_SYSTEM_FILES:
            os.link(source, target)
            shared[source] = _identity(source)
        else:
            shutil.copy2(source, target)

    shutil.copytree(template, dest, symlinks=True, copy_function=copy)
    return shared


class WinePrefix:
    """One Wine prefix with its own HOME, a persistent wine server while in use and the
    helpers the cases need. Windows paths (C:\\..., Z:\\...) are accepted wherever a
    file is named."""

    def __init__(self, root, env_extra=None):
        self.root = root
        self.prefix = os.path.join(root, "prefix")
        self.home = os.path.join(root, "home")
        self.log_dir = os.path.join(root, "logs")
        self.env_extra = dict(env_extra or {})
        self.display = None
        self._server_running = False
        self._counter = 0
        self._background = []
        self._shared = {}

    # ---- life cycle

    @classmethod
    def from_template(cls, root, env_extra=None):
        template = Config.template_dir()
        if not os.path.isfile(os.path.join(template, "system.reg")):
            raise HarnessError("no template prefix at %s: run the e2e.template test first "
                               "(ctest -R e2e.template)" % template)
        if os.path.exists(root):
            shutil.rmtree(root)
        self = cls(root, env_extra)
        os.makedirs(self.home)
        os.makedirs(self.log_dir)
        self._shared = _copy_prefix(template, self.prefix)
        return self

    def check_shared_files(self):
        """Fails when the case wrote into one of the system files it shares with the
        template (which every later case would then see)."""
        changed = [path for path, seen in self._shared.items() if _identity(path) != seen]
        if changed:
            raise HarnessError("the case changed system files shared with the template prefix "
                               "(%s): the template is spoilt, run e2e.template again" % ", ".join(changed[:5]))

    @property
    def env(self):
        env = _base_env()
        env["WINEPREFIX"] = self.prefix
        env["HOME"] = self.home
        if self.display:
            env["DISPLAY"] = self.display
        env.update(self.env_extra)
        return env

    def start_server(self):
        """A persistent server makes each later Wine command start in a fraction of the
        time; it ends with stop()."""
        if not self._server_running:
            _live.add(self)
            self._wait(self._spawn([WINESERVER, "-p"], "wineserver-p"), 60)
            self._server_running = True

    def stop(self):
        """Ends every Windows process of the prefix and the server, which writes the
        registry to system.reg and user.reg."""
        for process in self._background:
            if process.poll() is None:
                _kill_group(process)
        self._background = []
        socket_dir = _wine_socket_dir(self.prefix)
        if os.path.isdir(self.prefix):
            self._wait(self._spawn([WINESERVER, "-k"], "wineserver-k"), 60, check=False, limited=False)
            self._wait(self._spawn([WINESERVER, "-w"], "wineserver-w"), 60, check=False, limited=False)
        self._server_running = False
        _live.discard(self)
        if socket_dir:
            shutil.rmtree(socket_dir, ignore_errors=True)

    def discard(self, keep_evidence):
        """Removes the prefix after stop(); on failure keeps all but C:\\windows."""
        if keep_evidence:
            shutil.rmtree(os.path.join(self.prefix, "drive_c", "windows"), ignore_errors=True)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    # ---- running Wine commands

    def _spawn(self, args, label, cwd=None, env=None):
        self._counter += 1
        stem = os.path.join(self.log_dir, "%03d-%s" % (self._counter, re.sub(r"[^\w.-]+", "_", label)[:40]))
        with open(stem + ".out", "wb") as out, open(stem + ".err", "wb") as err:
            process = subprocess.Popen([program(args[0])] + list(args[1:]), cwd=cwd or self.root, env=env or self.env,
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       start_new_session=True)
        process.stem = stem
        process.args_list = args
        return process

    def _wait(self, process, timeout, check=True, limited=True):
        try:
            status = process.wait(_time_left(timeout) if limited else timeout)
        except subprocess.TimeoutExpired:
            _kill_group(process)
            # Whatever the command waited on (a window nobody answers, say) dies with
            # the server; the next command starts a new one.
            subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
            self._server_running = False
            raise HarnessError("%s did not finish within %s s or the case's time ran out "
                               "(output in %s.*)" % (process.args_list, timeout, process.stem))
        result = CommandResult(process.args_list, status, process.stem + ".out", process.stem + ".err")
        if check and status != 0:
            raise HarnessError("%s failed with status %d: %s" % (process.args_list, status, result.stderr[-2000:]))
        return result

    def wine(self, *args, timeout=120, check=False, label=None):
        """Runs `wine64 args...` and waits; output goes to files under logs/."""
        self.start_server()
        process = self._spawn([WINE] + list(args), label or os.path.basename(str(args[0]).replace("\\", "/")))
        return self._wait(process, timeout, check)

    def start_background(self, *args, label=None):
        """Starts `wine64 args...` without waiting; stop() ends it at the latest."""
        self.start_server()
        process = self._spawn([WINE] + list(args), label or "bg-" + os.path.basename(str(args[0]).replace("\\", "/")))
        self._background.append(process)
        return process

    # ---- paths and files

    def unix_path(self, win_path):
        """The host path of a Windows path inside this prefix (drive letters through
        dosdevices, names matched without regard to case)."""
        match = re.match(r"^([A-Za-z]):(.*)$", win_path)
        if not match:
            raise HarnessError("not a drive path: %r" % win_path)
        drive = os.path.join(self.prefix, "dosdevices", match.group(1).lower() + ":")
        parts = [p for p in match.group(2).replace("/", "\\").split("\\") if p]
        return _resolve_case_insensitive(os.path.realpath(drive), parts)

    def win_path(self, unix_path):
        drive_c = os.path.realpath(os.path.join(self.prefix, "drive_c"))
        real = os.path.realpath(unix_path)
        if real == drive_c or real.startswith(drive_c + os.sep):
            return "C:\\" + os.path.relpath(real, drive_c).replace("/", "\\").lstrip(".")
        return "Z:" + real.replace("/", "\\")

    def user_folder(self, pattern):
        """Fills "<user>" in a shell-folder pattern such as USER_DESKTOP."""
        users = os.path.join(self.prefix, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public"]
        if len(names) != 1:
            raise HarnessError("cannot tell the user folder among %r" % names)
        return pattern.replace("<user>", names[0])

    def map_drive(self, letter, unix_dir):
        """Makes drive <letter>: show unix_dir."""
        os.makedirs(unix_dir, exist_ok=True)
        link = os.path.join(self.prefix, "dosdevices", letter.lower() + ":")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.abspath(unix_dir), link)

    def exists(self, win_path):
        return os.path.exists(self.unix_path(win_path))

    def read_bytes(self, win_path):
        with open(self.unix_path(win_path), "rb") as f:
            return f.read()

    def read_text(self, win_path, encoding="cp1252"):
        return self.read_bytes(win_path).decode(encoding)

    def write_file(self, win_path, data):
        path = self.unix_path(win_path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)

    def files_under(self, win_dir):
        """Relative paths (backslashes) of all files below a folder, sorted; [] if absent."""
        root = self.unix_path(win_dir)
        found = []
        for folder, _, files in os.walk(root):
            for name in files:
                found.append(os.path.relpath(os.path.join(folder, name), root).replace("/", "\\"))
        return sorted(found, key=str.lower)

    def copy_in(self, host_path, win_path):
        """Copies a host file into the prefix; returns the Windows path."""
        target = self.unix_path(win_path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(host_path, target)
        return win_path

    # ---- registry

    def import_reg(self, entries):
        """Writes {key: {name: value}} (see reg_file_text) with `reg import`."""
        self._counter += 1
        path = os.path.join(self.prefix, "drive_c", "harness", "import-%03d.reg" % self._counter)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(codecs.BOM_UTF16_LE + reg_file_text(entries).encode("utf-16-le"))
        # An import can be repeated, so a start that failed without a word is tried again.
        result = self.wine("reg", "import", self.win_path(path), label="reg-import")
        if _never_ran(result):
            result = self.wine("reg", "import", self.win_path(path), label="reg-import")
        if result.status != 0:
            raise HarnessError("reg import of %s failed with status %d: %s" % (path, result.status, result.stderr[-2000:]))

    def set_windows_version(self, version):
        """The Windows version Wine reports to programs started from now on."""
        if version not in WINDOWS_VERSIONS:
            raise HarnessError("unknown Windows version %r" % version)
        self.import_reg({r"HKCU\Software\Wine": {"Version": version}})

    def registry(self):
        """The whole registry (machine and current user) as a Registry. Stops the server
        so that Wine writes its files; the next command starts a new one."""
        self.stop()
        registry = Registry()
        for name, root in (("system.reg", "HKEY_LOCAL_MACHINE"), ("user.reg", "HKEY_CURRENT_USER")):
            with open(os.path.join(self.prefix, name), "rb") as f:
                parse_wine_registry(f.read().decode("utf-8", "replace"), root, registry)
        return registry

    def reg_export(self, key):
        """One key and its subkeys, read with `reg export` while the server runs."""
        self._counter += 1
        path = os.path.join(self.prefix, "drive_c", "harness", "export-%03d.reg" % self._counter)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with contextlib.suppress(FileNotFoundError):
            os.remove(path)
        result = self.wine("reg", "export", canonical_key(key), self.win_path(path), "/y", label="reg-export")
        if result.status != 0 or not os.path.exists(path):
            return Registry()
        with open(path, "rb") as f:
            return parse_reg_export(f.read())

    # ---- programs

    def _install_helper(self, host_path, name=None):
        target = "C:\\harness\\" + (name or os.path.basename(host_path))
        unix = self.unix_path(target)
        if not os.path.exists(unix):
            self.copy_in(host_path, target)
        return target

    def _launch_args(self, command_line, cwd):
        launcher = self._install_helper(Config.launcher_exe())
        os.makedirs(self.unix_path(cwd), exist_ok=True)
        self._counter += 1
        line_path = self.unix_path(r"C:\harness\line-%03d.txt" % self._counter)
        status_path = self.unix_path(r"C:\harness\status-%03d.txt" % self._counter)
        with open(line_path, "wb") as f:
            f.write(command_line if isinstance(command_line, bytes) else command_line.encode("cp1252"))
        args = [launcher, "-d", cwd, "-o", self.win_path(status_path), "-f", self.win_path(line_path)]
        return args, status_path

    def run_exact(self, command_line, cwd=r"C:\work", timeout=120):
        """Starts a program with exactly this command line (str in the ANSI code page,
        or bytes) from launch.exe in C:\\harness, waits, and returns its exit status.
        A bare program name is found in C:\\harness first, then in `cwd`."""
        for attempt in range(2):
            args, status_path = self._launch_args(command_line, cwd)
            result = self.wine(*args, timeout=timeout, label="launch")
            if attempt == 0 and not os.path.exists(status_path) and _never_ran(result, status_path + ".started"):
                continue
            return _launch_result(command_line, result, status_path)

    def start_exact(self, command_line, cwd=r"C:\work"):
        """Like run_exact without waiting (a wizard to be driven, say). Returns a
        Background whose wait() gives the RunResult; stop() ends it at the latest.
        Returns once launch.exe has begun, so that a start Wine ended before it ran
        can be told from the program's own early end, and is made once more."""
        for attempt in range(2):
            args, status_path = self._launch_args(command_line, cwd)
            process = self.start_background(*args, label="launch-bg")
            marker = status_path + ".started"
            deadline = time.monotonic() + _time_left(120)
            while not os.path.exists(marker) and process.poll() is None:
                if time.monotonic() > deadline:
                    raise HarnessError("launch.exe did not begin (output in %s.*)" % process.stem)
                time.sleep(0.05)
            if attempt == 0 and process.poll() is not None and not os.path.exists(status_path):
                result = CommandResult(process.args_list, process.returncode, process.stem + ".out",
                                       process.stem + ".err")
                if _never_ran(result, marker):
                    continue
            return Background(self, process, command_line, status_path)

    def install_setup(self, win_path=r"C:\harness\pixmora-setup.exe"):
        """Copies the win64 build's setup into the prefix (once per path)."""
        if not os.path.exists(self.unix_path(win_path)):
            self.copy_in(Config.setup_exe(), win_path)
        return win_path

    def run_setup(self, args="", cwd=r"C:\work", command_line=None, timeout=120):
        """Runs the setup from C:\\harness with the line "pixmora-setup.exe <args>" (or
        exactly `command_line`) in the current directory `cwd`."""
        self.install_setup()
        if command_line is None:
            command_line = "pixmora-setup.exe" + (" " + args if args else "")
        return self.run_exact(command_line, cwd=cwd, timeout=timeout)

    def install_log(self, cwd=r"C:\work"):
        """Bytes of the install log in `cwd`, or None when there is none."""
        path = self.unix_path(cwd + "\\" + INSTALL_LOG)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def log_entries(self, cwd=r"C:\work"):
        data = self.install_log(cwd)
        return parse_install_log(data) if data is not None else []

    def shortcut(self, win_path):
        """Fields of a .lnk file (lnkinfo); HarnessError when the file is missing."""
        path = self.unix_path(win_path)
        if not os.path.isfile(path):
            raise HarnessError("no shortcut at %s" % win_path)
        done = subprocess.run([program("lnkinfo"), path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=60)
        if done.returncode != 0:
            raise HarnessError("lnkinfo failed on %s: %s" % (win_path, done.stdout[-500:]))
        return parse_lnkinfo(done.stdout.decode("utf-8", "replace"))

    def find_window(self, class_name, timeout_ms=5000):
        """True once a top-level window of the class exists (FindWindowA)."""
        launcher = self._install_helper(Config.launcher_exe())
        return self.wine(launcher, "-w", class_name, str(timeout_ms), label="find-window").status == 0

    def close_windows(self, class_name, timeout_ms=5000):
        """Posts WM_CLOSE to every top-level window of the class; True once none is left."""
        launcher = self._install_helper(Config.launcher_exe())
        return self.wine(launcher, "-c", class_name, str(timeout_ms), label="close-window").status == 0

    def start_viewer(self, *args, win_path=r"C:\harness\viewer\pxmain32.exe"):
        """Starts the win64 build's viewer stand-in (copied to win_path) and waits for its
        window; returns the background process."""
        if not os.path.exists(self.unix_path(win_path)):
            self.copy_in(Config.payload_file("pxmain32.exe"), win_path)
        process = self.start_background(win_path, *args, label="viewer")
        if not self.find_window("Pixmora", 15000):
            raise HarnessError("the viewer stand-in opened no \"Pixmora\" window (see %s.*)" % process.stem)
        return process

    def stop_viewer(self, process=None, timeout=15):
        """Closes the viewer's windows and waits for the process; True when it ended."""
        closed = self.close_windows("Pixmora", timeout * 1000)
        if process is not None:
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                return False
        return closed

    # ---- display

    def set_display(self, display):
        """Use the X11 driver on `display` (":N"), or Wine's null driver for None. The
        driver is chosen per server, so a running server is stopped first. Without a
        window manager Wine would leave the caption undrawn; unmanaged windows get the
        frame and title that screenshots are looked at for."""
        self.stop()
        self.display = display
        self.import_reg({
            r"HKCU\Software\Wine\Drivers": {"Graphics": "x11" if display else "null"},
            r"HKCU\Software\Wine\X11 Driver": {"Managed": "N"},
        })


def make_template(dest):
    """Builds the template prefix at dest (replacing an old one). About 15 s."""
    staging = dest + ".new"
    for path in (dest, staging):
        shutil.rmtree(path, ignore_errors=True)
    os.makedirs(staging)
    wine = WinePrefix(staging)
    os.makedirs(wine.home)
    os.makedirs(wine.log_dir)
    boot = wine._spawn([WINE, "wineboot", "-i"], "wineboot")
    wine._wait(boot, 600)
    wine._wait(wine._spawn([WINESERVER, "-w"], "wineserver-w"), 120)
    # Wine links Desktop, Documents and the like to $HOME; with real folders a case's
    # shortcuts stay inside its own prefix.
    users = os.path.join(wine.prefix, "drive_c", "users")
    for folder, dirs, files in os.walk(users):
        for name in dirs + files:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                os.remove(path)
                os.makedirs(path)
    wine.import_reg({
        r"HKCU\Software\Wine\WineDbg": {"ShowCrashDialog": 0},
        r"HKCU\Software\Wine\Drivers": {"Graphics": "null"},
        r"HKLM\Software\RegisteredApplications": {},
    })
    wine.stop()
    shutil.rmtree(os.path.join(wine.prefix, "drive_c", "harness"), ignore_errors=True)
    os.rename(wine.prefix, dest)
    shutil.rmtree(staging, ignore_errors=True)


def remove_template(dest):
    socket_base = None
    with contextlib.suppress(OSError):
        with open(os.path.join(dest, "wineserver")) as f:
            socket_base = os.path.join("/tmp", f.read().strip())
    shutil.rmtree(dest, ignore_errors=True)
    if socket_base:
        with contextlib.suppress(OSError):
            os.rmdir(socket_base)


# ------------------------------------------------------------------------ test case

class WineTestCase(unittest.TestCase):
    """Base of the Wine cases: self.wine is a fresh prefix copied from the template."""

    labels = ("e2e",)
    timeout = 300
    windows_version = None
    display = False
    screen = (1024, 768)
    locale = None
    needs_wine = True

    def setUp(self):
        global _deadline
        # Leave room for the cleanup before ctest's own limit strikes.
        _deadline = time.monotonic() + max(30, self.timeout - 30)
        self._prefixes = []
        self._count = 0
        self.xvfb = None
        if self.display:
            self.xvfb = Xvfb(self._case_root(), *self.screen)
            os.makedirs(self._case_root(), exist_ok=True)
            self.xvfb.start()
            self.addCleanup(self.xvfb.stop)
        self.wine = self.new_prefix()

    def _case_root(self):
        return os.path.join(Config.work_dir, "cases", self.id())

    def new_prefix(self, name=None, windows_version=None, locale=None):
        """Another prefix for this case; stopped and removed with the case."""
        self._count += 1
        root = os.path.join(self._case_root(), name or "prefix%d" % self._count)
        env = {"LC_ALL": locale or self.locale} if (locale or self.locale) else None
        wine = WinePrefix.from_template(root, env)
        self._prefixes.append(wine)
        self.addCleanup(wine.check_shared_files)  # after the stop below
        self.addCleanup(wine.stop)
        if self.xvfb:
            wine.set_display(self.xvfb.display)
        version = windows_version or self.windows_version
        if version:
            wine.set_windows_version(version)
        return wine

    @contextlib.contextmanager
    def fresh_prefix(self, name=None, windows_version=None, locale=None):
        """A prefix for one row of a table: stopped and removed as soon as the row
        passes, kept (without C:\\windows) when it fails."""
        wine = self.new_prefix(name, windows_version, locale)
        ok = False
        try:
            yield wine
            ok = True
        finally:
            wine.stop()
            wine.check_shared_files()
            wine.discard(keep_evidence=not ok)

    def screenshot(self, name):
        """Saves the screen of this case's Xvfb under <work>/screenshots/."""
        folder = os.path.join(Config.work_dir, "screenshots")
        os.makedirs(folder, exist_ok=True)
        return self.xvfb.screenshot(os.path.join(folder, "%s-%s.png" % (self.id(), name)))

    def run(self, result=None):
        result = result if result is not None else self.defaultTestResult()
        before = len(result.failures) + len(result.errors)
        outcome = super().run(result)
        failed = len(result.failures) + len(result.errors) > before
        for wine in getattr(self, "_prefixes", []):
            wine.discard(keep_evidence=failed)
        if failed:
            sys.stderr.write("case folder kept: %s\n" % self._case_root())
        elif os.path.isdir(self._case_root()):
            shutil.rmtree(self._case_root(), ignore_errors=True)
        return outcome


def table(cls):
    """Class decorator for a table of cases: each (name, arguments) of cls.rows becomes
    a method test_<name> that runs self.check_row(*arguments). Every row stays a ctest
    test of its own (so rows run side by side), and a failure names its row."""
    for name, arguments in cls.rows:
        def method(self, arguments=arguments):
            self.check_row(*arguments)
        method.__name__ = method.__qualname__ = "test_" + name
        if hasattr(cls, method.__name__):
            raise HarnessError("%s: row %r given twice" % (cls.__name__, name))
        setattr(cls, method.__name__, method)
    return cls


# ------------------------------------------------------------------------- commands

def list_tests(files):
    """One line per test method for CMake: id|labels|needs template|timeout."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    lines = []
    for path in files:
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        suite = unittest.defaultTestLoader.loadTestsFromModule(module)
        stack = [suite]
        while stack:
            item = stack.pop()
            if isinstance(item, unittest.TestSuite):
                stack.extend(item)
                continue
            if isinstance(item, unittest.loader._FailedTest):
                raise HarnessError("cannot load %s: %s" % (path, item._exception))
            cls = type(item)
            labels = getattr(cls, "labels", ("e2e",))
            wine = 1 if getattr(cls, "needs_wine", False) else 0
            lines.append("%s|%s|%d|%d" % (item.id(), ",".join(labels), wine, getattr(cls, "timeout", 300)))
    return sorted(lines)


def main(argv):
    if len(argv) >= 2 and argv[1] == "make-template":
        make_template(Config.template_dir())
        return 0
    if len(argv) >= 2 and argv[1] == "remove-template":
        remove_template(Config.template_dir())
        return 0
    if len(argv) >= 2 and argv[1] == "list":
        print("\n".join(list_tests(argv[2:])))
        return 0
    sys.stderr.write("usage: harness.py make-template | remove-template | list FILE...\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

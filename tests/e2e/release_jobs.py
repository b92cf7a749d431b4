r"""What the release lane runs in the guest: the i686 build's setup, uninstaller and
wizard on a 64-bit (WoW64) prefix and on a 32-bit one. One boot runs all of it (the
release.guest fixture); the test_release_*.py cases read what it brought back.
"""

import os

import guest

KINDS = ("wow64", "win32")
EVERY_OPTION = r"/silent /group=1 /desktop=1 /thumbs=1 /allusers=0 /assoc=2 /assocallusers /ini=%APPDATA%\Pixmora"
# Where a 32-bit program's "Program Files" is on each kind of prefix.
PROGRAM_FILES = {"wow64": r"C:\Program Files (x86)", "win32": r"C:\Program Files"}
DOWNLOADS = r"C:\Downloads"
PLANTED_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d;version=n,b"
NEWER_GLYPHS = "Glyphs-4.4.0.0.dll"
# User files put into the installation before the uninstall: it must leave them.
USER_FILES = (r"notes.txt", r"Plugins\Mine.dll")


def setup_files():
    return {"pixmora-setup.exe": guest.win32_built("pixmora-setup.exe")}


def install_job(kind):
    """Every option, a snapshot before and after; then user files, the silent
    uninstall, Wine's restart (which carries out the deletions left for it)."""
    folder = PROGRAM_FILES[kind] + r"\Pixmora"
    user_files = "\n".join("mkdir -p \"$(dirname \"$(unix_path '%s\\%s')\")\"; printf mine > \"$(unix_path '%s\\%s')\""
                           % (folder, name, folder, name) for name in USER_FILES)
    script = r"""
new_prefix %(kind)s
snapshot before
put pixmora-setup.exe 'C:\harness'
run_exact install 'C:\work' 'pixmora-setup.exe %(options)s'
snapshot installed
%(user_files)s
run_exact uninstall 'C:\work' '"%(folder)s\pm_uninstall.exe" /silent'
wait_gone 'pm_uninstall[.]exe'
snapshot uninstalled
w wineboot -r >/dev/null 2>&1
snapshot restarted
""" % {"kind": kind, "options": EVERY_OPTION, "folder": folder, "user_files": user_files}
    return guest.Job("install-" + kind, script, setup_files())


def failures_job(kind):
    """The viewer running; a drive that does not exist; a version.dll planted beside
    the setup (a prefix that prefers a native version.dll, as Windows would take one
    from the program's folder)."""
    files = setup_files()
    files["pxmain32.exe"] = guest.win32_built(os.path.join("payload", "files", "pxmain32.exe"))
    files["version.dll"] = guest.win32_built(os.path.join("tests", "e2e", "win", "planted", "version.dll"))
    files[NEWER_GLYPHS] = guest.win32_built(os.path.join("payload", "variants", NEWER_GLYPHS))
    script = r"""
new_prefix %(kind)s
put pixmora-setup.exe 'C:\harness'
put pxmain32.exe 'C:\harness\viewer'
start_bg viewer 'C:\harness\viewer\pxmain32.exe'
# Bounds, not waits: under TCG beside the host's other tests a start can take minutes.
launcher -w Pixmora 300000
run_exact viewer-running 'C:\work' 'pixmora-setup.exe /silent /folder=C:\Pix /group=1'
launcher -c Pixmora 300000
run_exact missing-drive 'C:\run1' 'pixmora-setup.exe /silent /folder=Q:\Pix'
snapshot failures

export WINEDLLOVERRIDES='%(overrides)s'
new_prefix %(kind)s
put version.dll '%(downloads)s'
put pixmora-setup.exe '%(downloads)s'
put launch.exe '%(downloads)s'
# A newer plug-in in the destination: the keep rule must read its version, which it
# can only do through a working version.dll (and through its function pointers).
put %(newer)s 'C:\Pix\Plugins' Glyphs.dll
w '%(downloads)s\launch.exe' -w NoSuchWindowClass 0 >/dev/null 2>&1 || true
mv "$(unix_path '%(downloads)s\planted-version.log')" "$OUT/planted-control.log" || : >"$OUT/planted-control.log"
run_exact planted '%(downloads)s' '%(downloads)s\pixmora-setup.exe /silent /folder=C:\Pix'
mv "$(unix_path '%(downloads)s\planted-version.log')" "$OUT/planted-setup.log" || : >"$OUT/planted-setup.log"
snapshot planted
""" % {"kind": kind, "overrides": PLANTED_OVERRIDES, "downloads": DOWNLOADS, "newer": NEWER_GLYPHS}
    return guest.Job("failures-" + kind, script, files)


# The wizard walked as a person would, each step one run of the driver; after each
# page a screenshot (a copy of Xvfb's frame buffer).
WIZARD_STEPS = [
    ("welcome", ["wait-page 0", "text 1000", "sheet-enabled 12323"]),
    ("whats-new", ["next", "wait-page 1", "sync"]),
    ("associations", ["next", "wait-page 2", "list-count 1579", "list-state 1579 0", "click 1091", "sync",
                      "list-state 1579 0", "list-state 1579 51", "list-state 1579 52", "list-state 1579 67"]),
    ("ready", ["next", "wait-page 3", "text 1010", "checked 1038", "checked 1039", "visible 1044"]),
    ("installing", ["next", "wait-box", "box", "box-caption", "visible 1044"]),
    ("finish", ["wait-box", "answer yes", "wait-page 4", "sync", "text 1015", "checked 1022", "checked 1020",
                "sheet-text 2", "sheet-enabled 12323", "sheet-enabled 12324", "sheet-enabled 2"]),
    # Neither Done action belongs to the lane: both boxes cleared, then Done.
    ("done", ["click 1022", "click 1020", "sync", "checked 1022", "checked 1020", "exit", "wait-gone"]),
]
SCREENSHOT_STEPS = ("welcome", "whats-new", "associations", "ready", "installing", "finish")

# How long one driver command may wait for its condition (a page, a box) before it
# fails. The installing step waits for the whole install, which under TCG, with the
# host's other tests beside the guest, has taken more than the driver's 30 s default.
DRIVER_BOUND_MS = 300000


def wizard_job(kind, display):
    files = setup_files()
    files["wizdriver.exe"] = guest.win32_built(os.path.join("tests", "e2e", "win", "wizdriver.exe"))
    steps = []
    for index, (name, commands) in enumerate(WIZARD_STEPS):
        lines = ["wait-sheet"] + commands
        steps.append("printf '%%s\\r\\n' %s >\"$C/harness/step-%d.txt\"" % (" ".join("'%s'" % c for c in lines), index))
        steps.append("drive %s %d" % (name, index))
        if name in SCREENSHOT_STEPS:
            # Let the page finish painting: the driver returns once the sheet has
            # handled its messages, and painting comes last (as the host's wizard tests do).
            steps.append("w 'C:\\harness\\wizdriver.exe' wait-sheet sync painted >/dev/null 2>&1 || true")
            steps.append("cp /tmp/fb%d/Xvfb_screen0 \"$OUT/%s.xwd\"" % (display, name))
    script = r"""
drive() {
  log "driver step $1"
  w 'C:\harness\wizdriver.exe' -t %(bound)d -f "C:\\harness\\step-$2.txt" >"$OUT/$1.driver" 2>&1 \
    || { log "driver step $1 failed"; cat "$OUT/$1.driver"; failed_state; return 1; }
}
# What a failed step left behind, for the job's log: the sheet's page and buttons,
# the window in front, the Windows programs still running, and the screen.
failed_state() {
  log "state after the failure:"
  w 'C:\harness\wizdriver.exe' -t 20000 wait-sheet page 'sheet-enabled 12324' foreground 'visible 1044' 2>&1 || true
  local process
  for process in /proc/[0-9]*/cmdline; do tr '\0' ' ' <"$process" 2>/dev/null; echo; done | sed 's/ *$//' | grep -i '[.]exe' || true
  cp /tmp/fb%(display)d/Xvfb_screen0 "$OUT/failed.xwd" || true
}
mkdir -p /tmp/fb%(display)d
Xvfb :%(display)d -screen 0 1024x768x24 -nolisten tcp -fbdir /tmp/fb%(display)d >"$OUT/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; stop_prefix' EXIT
new_prefix %(kind)s
export DISPLAY=:%(display)d
w reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null
w reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
stop_prefix
ws -p
put pixmora-setup.exe 'C:\harness'
put wizdriver.exe 'C:\harness'
printf 'pixmora-setup.exe' >"$C/harness/wizard.line"
start_bg wizard 'C:\harness\launch.exe' -d 'C:\work' -o 'C:\harness\wizard.status' -f 'C:\harness\wizard.line'
%(steps)s
wait "$BG_PID"
tr -d '\r\n' <"$C/harness/wizard.status" >"$OUT/wizard.status"
snapshot wizard
""" % {"kind": kind, "display": display, "steps": "\n".join(steps), "bound": DRIVER_BOUND_MS}
    return guest.Job("wizard-" + kind, script, files)


def jobs():
    return ([install_job(kind) for kind in KINDS] + [failures_job(kind) for kind in KINDS]
            + [wizard_job(kind, 11 + index) for index, kind in enumerate(KINDS)])

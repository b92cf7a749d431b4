"""Runs the win64 build's pixmora-setup.exe in a throwaway Wine prefix and reports where
its files, shortcuts, registry entries and log went. Called by tools/demo.sh."""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "e2e"))
import harness  # noqa: E402

DEFAULT_ARGUMENTS = "/silent /group=1 /desktop=1 /thumbs=1 /assoc=1"
DEMO_CWD = r"C:\demo"

EXIT_STATUS = {
    0: "installed",
    1: "install failed (see the log)",
    2: "refused: the viewer is running",
    3: "wizard left without a successful install",
}

# Keys Wine itself touches while any program runs; they say nothing about the setup.
NOISE_KEYS = (
    r"HKEY_CURRENT_USER\Software\Wine",
    r"HKEY_LOCAL_MACHINE\Software\Wine",
    r"HKEY_LOCAL_MACHINE\System",
    r"HKEY_CURRENT_USER\Volatile Environment",
    r"HKEY_LOCAL_MACHINE\Hardware",
    r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MountPoints2",
)


def describe_status(status):
    return "%d (%s)" % (status, EXIT_STATUS.get(status, "unexpected"))


def snapshot_files(wine):
    """Windows path -> size of every file on drive C outside C:\\windows and the harness."""
    root = os.path.join(wine.prefix, "drive_c")
    files = {}
    for folder, dirs, names in os.walk(root):
        if folder == root:
            dirs[:] = [d for d in dirs if d.lower() not in ("windows", "harness")]
        for name in names:
            path = os.path.join(folder, name)
            files[wine.win_path(path)] = os.path.getsize(path)
    return files


def show_value(value):
    if value is None:
        return "(removed)"
    data = value.data
    if isinstance(data, bytes):
        data = data.hex(" ")
    return "%s %r" % (value.type, data)


def report_changes(wine, files_before, registry_before, registry_after):
    files_after = snapshot_files(wine)
    new_files = sorted((p for p in files_after if files_before.get(p) != files_after[p]), key=str.lower)
    shortcuts = [p for p in new_files if p.lower().endswith(".lnk")]
    others = [p for p in new_files if not p.lower().endswith(".lnk")]

    print("\nFiles written (%d):" % len(others))
    for path in others:
        print("  %-80s %9d bytes" % (path, files_after[path]))

    print("\nShortcuts (%d):" % len(shortcuts))
    for path in shortcuts:
        link = wine.shortcut(path)
        print("  " + path)
        details = ["-> " + (link.target or link.relative_path or "?")]
        if link.arguments:
            details.append("arguments %r" % link.arguments)
        if link.icon_location:
            details.append("icon %s,%d" % (link.icon_location, link.icon_index or 0))
        if link.description:
            details.append("description %r" % link.description)
        print("      " + "  ".join(details))

    changes = [c for c in registry_after.changes_since(registry_before)
               if not any(c[0].lower().startswith(k.lower()) for k in NOISE_KEYS)]
    print("\nRegistry values written (%d):" % len(changes))
    current = None
    for key, name, _, new in changes:
        if key != current:
            print("  [%s]" % key)
            current = key
        print("      %-28s %s" % ('"%s"' % name if name else "@", show_value(new)))

    log = wine.install_log(DEMO_CWD)
    print("\nInstall log %s\\%s:" % (DEMO_CWD, harness.INSTALL_LOG))
    if log is None:
        print("  (none: nothing was logged)")
    else:
        for line in log.decode("cp1252", "replace").splitlines():
            print("  " + line)

    areas = {}
    for key, _, _, _ in changes:
        area = "\\".join(key.split("\\")[:3])
        areas[area] = areas.get(area, 0) + 1
    folders = sorted({p.rsplit("\\", 1)[0] for p in others}, key=str.lower)
    print("\nSummary:")
    print("  %d files in %s" % (len(others), ", ".join(folders) or "no folder"))
    print("  %d shortcuts in %s" % (len(shortcuts), ", ".join(sorted({p.rsplit("\\", 1)[0] for p in shortcuts})) or "no folder"))
    print("  %d registry values: %s" % (len(changes), ", ".join("%s %d" % item for item in sorted(areas.items())) or "none"))
    print("  install log: %s" % ("%d bytes" % len(log) if log is not None else "none"))


def prepare_prefix(work):
    """A fresh prefix copied from a template that is kept between demos."""
    harness.Config.work_dir = work
    template = harness.Config.template_dir()
    stamp = os.path.join(work, "template.wine-version")
    version = subprocess.run([harness.WINE, "--version"], capture_output=True, text=True).stdout.strip()
    fresh = os.path.isfile(os.path.join(template, "system.reg"))
    if not fresh or not os.path.isfile(stamp) or open(stamp).read() != version:
        print("Making a Wine prefix (once; about a minute)...")
        harness.make_template(template)
        with open(stamp, "w") as f:
            f.write(version)
    return harness.WinePrefix.from_template(os.path.join(work, "run"))


def run_silent(wine, arguments):
    files_before = snapshot_files(wine)
    registry_before = wine.registry()
    command_line = "pixmora-setup.exe " + arguments
    print("Running: %s   (current directory %s)" % (command_line, DEMO_CWD))
    run = wine.run_setup(command_line=command_line, cwd=DEMO_CWD, timeout=300)
    registry_after = wine.registry()
    print("Exit status: " + describe_status(run.status))
    report_changes(wine, files_before, registry_before, registry_after)
    return run.status


def run_wizard(wine, arguments, screenshot):
    command_line = "pixmora-setup.exe" + (" " + arguments if arguments else "")
    display = os.environ.get("DISPLAY")
    if display:
        wine.set_display(display)
        print("Opening the wizard on %s: %s" % (display, command_line))
        run = wine.run_setup(command_line=command_line, cwd=DEMO_CWD, timeout=24 * 3600)
        print("Exit status: " + describe_status(run.status))
        return run.status

    xvfb = harness.Xvfb(wine.log_dir).start()
    try:
        wine.set_display(xvfb.display)
        wine.install_setup()
        print("Opening the wizard under Xvfb %s: %s" % (xvfb.display, command_line))
        setup = wine.start_exact(command_line, cwd=DEMO_CWD)
        if not wine.find_window("#32770", 60000):
            if not setup.running():
                print("The setup ended without showing the wizard: exit status "
                      + describe_status(setup.wait().status))
            else:
                print("No wizard window appeared (see %s)" % wine.log_dir)
            return 1
        time.sleep(3)  # let every control paint before the picture is taken
        xvfb.screenshot(screenshot)
        print("Screenshot of the first page: " + screenshot)
        return 0
    finally:
        wine.stop()
        xvfb.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--wizard", action="store_true", help="open the wizard instead of a silent install")
    parser.add_argument("--work", required=True, help="work folder (kept after the run)")
    parser.add_argument("arguments", nargs="*", help="setup arguments (default: %s)" % DEFAULT_ARGUMENTS)
    options = parser.parse_args()

    work = os.path.abspath(options.work)
    os.makedirs(work, exist_ok=True)
    wine = prepare_prefix(work)
    arguments = " ".join(options.arguments)
    try:
        if options.wizard:
            status = run_wizard(wine, arguments, os.path.join(work, "wizard.png"))
        else:
            status = run_silent(wine, arguments or DEFAULT_ARGUMENTS)
    finally:
        wine.stop()
    print("\nThe prefix stays for a look: %s (drive C is %s)" % (wine.prefix, os.path.join(wine.prefix, "drive_c")))
    shutil.rmtree(os.path.join(wine.prefix, "drive_c", "harness"), ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

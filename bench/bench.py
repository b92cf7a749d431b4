"""Pixmora Setup against an NSIS installer doing the same job, both silent under Wine
(Windows 7 reported). Started by bench/run.sh, which builds what this needs.

Steps:
 1. a template prefix (Windows 7) under the work folder;
 2. one run of our setup in a fresh copy: its files, shortcuts, settings file and
    registry changes are kept as the reference;
 3. the NSIS script is generated (bench/nsis_script.py) with the settings values that
    run wrote, and compiled with makensis;
 4. one run of the NSIS installer in a fresh copy, compared with the reference;
 5. the timed runs: a no-op program (the floor), ours and NSIS, each in a fresh copy
    of the template with a warm wine server, alternating, one warm-up round;
 6. the table: printed, written to bench/results.md and into README's Benchmark section.

    python3 bench.py --win64 <build> --work <folder> --runs N
"""

import argparse
import datetime
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

OUR_ARGS = "/silent /group=1 /desktop=1 /thumbs=1 /assoc=1"
INSTALL_DIR = r"C:\Program Files\Pixmora"
BENCH_DIR = r"C:\bench"
KINDS = ("floor", "ours", "nsis")
LABELS = {"floor": "no-op program (floor)", "ours": "pixmora-setup.exe", "nsis": "NSIS installer"}

# Keys Wine itself touches while any program starts or the server stops; they say
# nothing about either installer.
NOISE_KEYS = (
    r"HKEY_CURRENT_USER\Software\Wine",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager\Environment",
    r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Perflib",
    r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MountPoints2",
    r"HKEY_LOCAL_MACHINE\System\MountedDevices",
    r"HKEY_CURRENT_USER\Volatile Environment",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class",
)


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--win64", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--noop", required=True, help="the no-op program (Windows x86_64)")
    return parser.parse_args()


ARGS = parse_args()
os.environ["PIXMORA_WIN64_DIR"] = os.path.abspath(ARGS.win64)
os.environ["PIXMORA_E2E_WORK"] = os.path.abspath(ARGS.work)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
import harness  # noqa: E402  (reads the two variables above when imported)
sys.path.insert(0, HERE)
import sizes  # noqa: E402

WORK = os.path.abspath(ARGS.work)


def log(text):
    sys.stderr.write(text + "\n")
    sys.stderr.flush()


# ------------------------------------------------------------------ prefixes

def make_template():
    template = harness.Config.template_dir()
    if os.path.isfile(os.path.join(template, "system.reg")):
        return template
    log("making the template prefix (about a minute)")
    harness.make_template(template)
    holder = harness.WinePrefix(os.path.join(WORK, "template-setup"))
    holder.prefix = template
    os.makedirs(holder.home, exist_ok=True)
    os.makedirs(holder.log_dir, exist_ok=True)
    holder.set_windows_version("win7")
    holder.stop()
    shutil.rmtree(os.path.join(template, "drive_c", "harness"), ignore_errors=True)
    shutil.rmtree(holder.root, ignore_errors=True)
    return template


def template_registry(template):
    registry = harness.Registry()
    for name, root in (("system.reg", "HKEY_LOCAL_MACHINE"), ("user.reg", "HKEY_CURRENT_USER")):
        with open(os.path.join(template, name), "rb") as f:
            harness.parse_wine_registry(f.read().decode("utf-8", "replace"), root, registry)
    return registry


def fresh(name, programs):
    wine = harness.WinePrefix.from_template(os.path.join(WORK, "runs", name))
    for host, win in programs.items():
        wine.copy_in(host, BENCH_DIR + "\\" + win)
    os.makedirs(wine.unix_path(r"C:\work"), exist_ok=True)
    return wine


def run_program(wine, exe, args, label):
    """Runs C:\\bench\\<exe> <args> from C:\\work under /usr/bin/time -v; returns
    (exit status, wall seconds, peak RSS in KiB)."""
    time_file = os.path.join(wine.log_dir, label + ".time")
    command = ["/usr/bin/time", "-v", "-o", time_file, harness.WINE, BENCH_DIR + "\\" + exe] + args.split()
    with open(os.path.join(wine.log_dir, label + ".out"), "wb") as out:
        start = time.monotonic()
        status = subprocess.run(command, cwd=wine.unix_path(r"C:\work"), env=wine.env,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                timeout=300).returncode
        wall = time.monotonic() - start
    with open(time_file) as f:
        text = f.read()
    match = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    return status, wall, int(match.group(1)) if match else 0


# Wine's relay trace lists every call into a system DLL. Counted are the calls made
# from the program's own modules in its own process: the installer and, for NSIS,
# the plug-in it unpacks (the native modules that process loads), not the calls
# Wine's DLLs make among themselves nor those of Wine's service processes. The same
# run gives the same counts: they do not depend on the machine's load.
NSIS_PLUGINS = "/usr/share/nsis/Plugins/amd64-unicode"
# What the call counts show, kept beside the tables they explain.
CALL_NOTES = ("For the same work ours makes fewer registry calls and file writes than NSIS and creates as many "
              "COM objects, but opens more files: before it touches a payload row it opens the row's folder "
              "levels, its target and its temporary names to see whether one is a link (a reparse point, or a "
              "file with more than one hard link), and it writes each file in full under a temporary name and "
              "renames it into place, keeping a backup until the stage has succeeded, so that neither a planted"
              " link nor a failed run can damage anything. NSIS does neither. Ours writes each payload file "
              "with one write (30) and the four settings values with WritePrivateProfileStringA; NSIS writes "
              "its files in blocks as it decompresses them, and most of its other calls are its decompressor's "
              "and interpreter's own.")
# File functions of the system and of its C library (ours writes through msvcrt).
FILE_OPENS = ("CreateFileA", "CreateFileW", "OpenFile", "_lcreat", "_lopen", "fopen", "_wfopen", "_fsopen",
              "_wfsopen", "_open", "_wopen")
FILE_WRITES = ("WriteFile", "WriteFileEx", "_lwrite", "_hwrite", "fwrite", "fputs", "fputc", "fprintf",
               "vfprintf", "_write")
CALL_KINDS = (
    ("registry", "registry calls", lambda f: f.startswith("Reg")),
    ("writes", "file writes", lambda f: f in FILE_WRITES or f.startswith("WritePrivateProfile")),
    ("opens", "files opened or created", lambda f: f in FILE_OPENS),
    ("com", "COM objects created", lambda f: f in ("CoCreateInstance", "CoCreateInstanceEx", "CoGetClassObject")),
)
LOADED = re.compile(rb'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\w+ Loaded L"(.*)" at ([0-9a-f]+): native')
CALL = re.compile(rb"^([0-9a-f]+):[0-9a-f]+:Call ([\w.-]+)\.(\w+)\(.*\) ret=([0-9a-f]+)$")


def relay_counts(kind, host, name, args):
    """Calls by kind, and by function, of one run of the program under the relay trace."""
    wine = fresh("relay-" + kind, {host: name})
    env = dict(wine.env, WINEDEBUG="+pid,+relay,+loaddll")
    trace = os.path.join(wine.log_dir, kind + ".relay")
    with open(trace, "wb") as err:
        status = subprocess.run([harness.WINE, BENCH_DIR + "\\" + name] + args.split(),
                                cwd=wine.unix_path(r"C:\work"), env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=err, timeout=1800).returncode
    wine.stop()
    if status != 0:
        raise SystemExit("%s ended with status %d under the relay trace (see %s)" % (kind, status, trace))
    process, modules, functions = None, [], {}
    with open(trace, "rb") as f:
        for line in f:
            line = line.rstrip(b"\r\n")
            m = LOADED.match(line)
            if m:
                path = m.group(2).decode("utf-8", "replace").replace("\\\\", "\\")
                base_name = path.rsplit("\\", 1)[-1]
                if process is None and base_name.lower() == name.lower():
                    process = m.group(1)
                    image = host
                elif m.group(1) == process:
                    image = os.path.join(NSIS_PLUGINS, base_name)
                else:
                    continue
                if not os.path.isfile(image):
                    raise SystemExit("%s loaded %s, whose size is unknown here" % (kind, path))
                base = int(m.group(3), 16)
                modules.append((base, base + sizes.PeFile(image).image_size))
                continue
            m = CALL.match(line)
            if m and m.group(1) == process:
                ret = int(m.group(4), 16)
                if any(start <= ret < end for start, end in modules):
                    function = m.group(3).decode()
                    functions[function] = functions.get(function, 0) + 1
    if not functions:
        raise SystemExit("no calls of %s found in its relay trace %s" % (kind, trace))
    wine.discard(False)
    counts = {key: sum(n for f, n in functions.items() if test(f)) for key, _, test in CALL_KINDS}
    counts["all"] = sum(functions.values())
    return counts, functions


def own_part(kind, path):
    """The setup program itself: ours without its payload resources, NSIS without the
    data appended after its image, the floor as it is."""
    if kind == "ours":
        pe = sizes.PeFile(path)
        resources = pe.resources()
        return len(pe.data) - sum(resources.get(k, 0) for k in sizes.payload_keys(ARGS.win64))
    if kind == "nsis":
        pe = sizes.PeFile(path)
        return max(raw_pointer + raw_size for _, _, _, raw_size, raw_pointer in pe.sections)
    return os.path.getsize(path)


# ------------------------------------------------------------- what was done

def install_state(wine, before):
    """Files (with digests), shortcuts and registry changes of one finished install."""
    files = {}
    root = wine.unix_path(INSTALL_DIR)
    for rel in wine.files_under(INSTALL_DIR):
        with open(os.path.join(root, *rel.split("\\")), "rb") as f:
            files[rel] = hashlib.sha256(f.read()).hexdigest()[:16]
    links = {}
    for folder in (wine.user_folder(harness.USER_PROGRAMS) + r"\Pixmora", wine.user_folder(harness.USER_DESKTOP)):
        for rel in wine.files_under(folder):
            if rel.lower().endswith(".lnk"):
                link = wine.shortcut(folder + "\\" + rel)
                short = ("programs" if "Start Menu" in folder else "desktop") + "\\" + rel
                links[short] = {k: v for k, v in vars(link).items() if k != "fields"}
    ini = wine.read_text(INSTALL_DIR + r"\pxmain32.ini") if wine.exists(INSTALL_DIR + r"\pxmain32.ini") else ""
    registry = wine.registry()
    changes = {}
    for key, name, old, new in registry.changes_since(before):
        if any(key.lower().startswith(n.lower()) for n in NOISE_KEYS):
            continue
        changes[(key.lower(), name.lower())] = (key, name, None if new is None else (new.type, new.data))
    return {"files": files, "links": links, "ini": ini, "registry": changes}


def ini_values(text):
    values, section = [], None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif section and "=" in line:
            key, _, value = line.partition("=")
            values.append((section, key.strip(), value.strip()))
    return values


def compare(ours, nsis):
    """Lines describing every difference (empty when both did the same)."""
    lines = []
    empty = {}  # link field -> links where NSIS stores an empty text and ours none
    for what in ("files", "links"):
        a, b = ours[what], nsis[what]
        for name in sorted(set(a) | set(b), key=str.lower):
            if name not in b:
                lines.append("%s only from ours: %s" % (what, name))
            elif name not in a:
                lines.append("%s only from NSIS: %s" % (what, name))
            elif a[name] != b[name]:
                if what == "files":
                    if name.lower() != "pxmain32.ini":  # compared by its values below
                        lines.append("file content differs: %s" % name)
                else:
                    for field in sorted(set(a[name]) | set(b[name])):
                        mine, theirs = a[name].get(field), b[name].get(field)
                        if mine is None and theirs == "":
                            empty.setdefault(field, []).append(name)
                        elif mine != theirs:
                            lines.append("link %s, %s: ours %r, NSIS %r" % (name, field, mine, theirs))
    for field, names in sorted(empty.items()):
        lines.append("links: NSIS stores an empty text as %s where ours stores none (%d of %d links: %s)"
                     % (field.replace("_", " "), len(names), len(a), ", ".join(names)))
    if ini_values(ours["ini"]) != ini_values(nsis["ini"]):
        lines.append("settings file differs: ours %r, NSIS %r" % (ini_values(ours["ini"]), ini_values(nsis["ini"])))
    elif ours["ini"] != nsis["ini"]:
        lines.append("settings file: same keys and values, but the bytes differ (ours %r, NSIS %r)"
                     % (ours["ini"], nsis["ini"]))
    a, b = ours["registry"], nsis["registry"]
    for ident in sorted(set(a) | set(b)):
        if ident not in b:
            key, name, value = a[ident]
            lines.append("registry only from ours: [%s] %r = %r" % (key, name, value))
        elif ident not in a:
            key, name, value = b[ident]
            lines.append("registry only from NSIS: [%s] %r = %r" % (key, name, value))
        elif a[ident][2] != b[ident][2]:
            key, name, _ = a[ident]
            lines.append("registry value differs: [%s] %r: ours %r, NSIS %r" % (key, name, a[ident][2], b[ident][2]))
    return lines


# ----------------------------------------------------------------- the report

def machine():
    with open("/proc/cpuinfo") as f:
        model = next((line.split(":", 1)[1].strip() for line in f if line.startswith("model name")), "unknown")
    wine = subprocess.run([harness.WINE, "--version"], stdout=subprocess.PIPE, text=True).stdout.strip()
    return {"nproc": os.cpu_count(), "cpu": model, "wine": wine,
            "makensis": subprocess.run(["makensis", "-VERSION"], stdout=subprocess.PIPE, text=True).stdout.strip()}


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def span(values, fmt):
    return "%s (%s–%s)" % (fmt % statistics.median(values), fmt % min(values), fmt % max(values))


def report(samples, files, calls, info, loads, differences, runs):
    med = {k: statistics.median(s["wall"] for s in samples[k]) for k in KINDS}
    ratio_wall = [o["wall"] / n["wall"] for o, n in zip(samples["ours"], samples["nsis"])]
    ratio_rss = [o["rss"] / n["rss"] for o, n in zip(samples["ours"], samples["nsis"])]
    rows = ["| Program | Setup file, bytes | Its own part, bytes | Wall time, s: median (min–max) "
            "| Peak RSS, MiB: median (min–max) | Install work above the floor, s (median) |",
            "|---|---|---|---|---|---|"]
    for kind in KINDS:
        walls = [s["wall"] for s in samples[kind]]
        rss = [s["rss"] / 1024.0 for s in samples[kind]]
        above = "—" if kind == "floor" else "%.3f" % (med[kind] - med["floor"])
        rows.append("| %s | %d | %d | %s | %s | %s |" % (LABELS[kind], files[kind]["size"], files[kind]["own"],
                                                          span(walls, "%.3f"), span(rss, "%.1f"), above))
    rows.append("| ratio ours/NSIS, per pair | %.2f | %.2f | %s | %s | %s |" % (
        files["ours"]["size"] / files["nsis"]["size"], files["ours"]["own"] / files["nsis"]["own"],
        span(ratio_wall, "%.2f"), span(ratio_rss, "%.2f"),
        "%.2f" % ((med["ours"] - med["floor"]) / (med["nsis"] - med["floor"]))
        if med["nsis"] > med["floor"] else "—"))
    table = "\n".join(rows)
    rows = ["| Program | " + " | ".join(label[0].upper() + label[1:] for _, label, _ in CALL_KINDS) + " | All calls |",
            "|---" * (len(CALL_KINDS) + 2) + "|"]
    for kind in KINDS:
        rows.append("| %s | %s | %d |" % (LABELS[kind], " | ".join(str(calls[kind][0][key]) for key, _, _ in CALL_KINDS),
                                          calls[kind][0]["all"]))
    call_table = "\n".join(rows)
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    header = ("Measured %s on %d cores (%s), %s, %s; %d timed runs of each after one warm-up round, "
              "load average %s at the start and %s at the end (the machine is shared with other "
              "builds and test runs, so wall times vary; the call counts do not)."
              % (when, info["nproc"], info["cpu"], info["wine"], "makensis " + info["makensis"], runs,
                 loads[0], loads[1]))
    return table, call_table, header, differences


def call_details(calls):
    """Per program, the registry and file functions it called and how often."""
    lines = []
    for kind in KINDS:
        functions = calls[kind][1]
        picked = sorted((f, n) for f, n in functions.items()
                        if any(test(f) for key, _, test in CALL_KINDS if key != "com"))
        lines.append("- %s: %s" % (LABELS[kind], ", ".join("%s %d" % p for p in picked) or "none"))
    return "\n".join(lines)


def write_results(table, call_table, details, header, differences, compared):
    with open(os.path.join(HERE, "results.md"), "w") as f:
        f.write("# Pixmora Setup against an equivalent NSIS installer\n\n")
        f.write(header + "\n\n")
        f.write("Both installers run silently under Wine (Windows 7 reported): ours as `pixmora-setup.exe %s`, "
                "the NSIS one (amd64-unicode, LZMA) with `/S`; each run in a fresh copy of one template "
                "prefix whose wine server was started and warmed by one run of the no-op program first, "
                "the three programs alternating. Wall time is the whole `wine64 <program>` command; "
                "peak RSS is that process's maximum resident set size (`/usr/bin/time -v`), which "
                "does not include the wine server and the prefix's service processes.\n\n" % OUR_ARGS)
        f.write(table + "\n\n")
        f.write("System calls of one run of each (Wine's relay trace, calls made from the program's "
                "own modules only: the installer and, for NSIS, the plug-in it unpacks):\n\n")
        f.write(call_table + "\n\n")
        f.write("The registry and file functions behind the counts:\n\n" + details + "\n\n")
        f.write(CALL_NOTES + "\n\n")
        f.write("Notes:\n\n"
                "- Ours is the win64 build of the setup (the one Wine runs on a 64-bit kernel); the "
                "release is the win32 build, whose size differs.\n"
                "- The NSIS script (`bench/nsis_script.py`) says `SetCompressor lzma`, since NSIS's "
                "built-in default is zlib; LZMA's own settings are left at their defaults (not solid).\n"
                "- Ours carries its payload uncompressed as resources; the NSIS installer "
                "decompresses at run time, which its smaller file pays for in time.\n"
                "- The floor is `bench/noop.c` (x86_64, GUI subsystem): it makes the calls that cost "
                "both installers their start under Wine (user32 with a window lookup, one shell link "
                "object, one shell notification) and installs nothing. The install work above the "
                "floor is the median wall time minus the floor's median.\n"
                "- Its own part: ours is the setup file without its payload resources (the win64 "
                "build; `bench/sizes.py` gives the win32 release's), NSIS's is its stub, the file "
                "without the compressed data appended to it.\n"
                "- Wall times on a shared 2-core machine vary a lot from run to run; look at the "
                "per-pair ratio and the spread, not only at the medians.\n\n")
        f.write("## Same work?\n\n")
        f.write("After one run of each in a fresh prefix, the files below the install folder (with "
                "their contents), the shortcuts (as lnkinfo reads them), the settings file and every "
                "registry value either changed were compared: %s. " % compared)
        if differences:
            f.write("Differences:\n\n")
            for line in differences:
                f.write("- %s\n" % line.replace("|", "\\|"))
        else:
            f.write("No differences.\n")
    readme = os.path.join(SOURCE, "README.md")
    with open(readme) as f:
        text = f.read()
    section = ("## Benchmark\n\n`bench/run.sh` builds the win64 setup and an NSIS installer that does "
               "the same job (`bench/nsis_script.py` generates its script from the payload and the "
               "association table), checks that both leave the same files, shortcuts, settings and "
               "registry entries, and times both under Wine. Latest table (details and the "
               "comparison in `bench/results.md`):\n\n" + header + "\n\n" + table + "\n\n"
               + "System calls made by each program for the same work (Wine's relay trace, one run, "
               "the same on any machine):\n\n" + call_table + "\n\n" + CALL_NOTES + "\n\n"
               + ("The same-work check found %d difference%s, listed in `bench/results.md`%s.\n"
                  % (len(differences), "" if len(differences) == 1 else "s",
                     " (only empty link texts that NSIS stores where ours stores none)"
                     if differences and all(d.startswith("links: NSIS stores an empty text") for d in differences)
                     else "") if differences else "The same-work check found no difference.\n"))
    marker = text.find("\n## Benchmark\n")
    text = (text[:marker + 1] if marker >= 0 else text.rstrip("\n") + "\n\n") + section
    with open(readme, "w") as f:
        f.write(text)


# ---------------------------------------------------------------------- main

def main():
    os.makedirs(WORK, exist_ok=True)
    shutil.rmtree(os.path.join(WORK, "runs"), ignore_errors=True)
    template = make_template()
    before = template_registry(template)
    setup = harness.Config.setup_exe()
    programs = {"ours": (setup, "pixmora-setup.exe", OUR_ARGS),
                "floor": (ARGS.noop, "noop.exe", "")}

    log("reference run of our setup")
    wine = fresh("check-ours", {setup: "pixmora-setup.exe", ARGS.noop: "noop.exe"})
    status, _, _ = run_program(wine, "pixmora-setup.exe", OUR_ARGS, "ours")
    if status != 0:
        raise SystemExit("our setup failed with status %d (see %s)" % (status, wine.log_dir))
    ours_state = install_state(wine, before)
    wine.stop()
    wine.discard(False)

    nsi = os.path.join(WORK, "pixmora-nsis.nsi")
    nsis_exe = os.path.join(WORK, "pixmora-nsis.exe")
    subprocess.run([sys.executable, os.path.join(HERE, "nsis_script.py"),
                    os.path.join(ARGS.win64, "payload", "files"),
                    os.path.join(SOURCE, "src", "integration", "AssocTable.cpp"), nsi, nsis_exe]
                   + ["%s.%s=%s" % v for v in ini_values(ours_state["ini"])], check=True)
    subprocess.run(["makensis", "-V2", "-NOCD", nsi], check=True, stdout=sys.stderr)
    programs["nsis"] = (nsis_exe, "pixmora-nsis.exe", "/S")

    log("reference run of the NSIS installer")
    wine = fresh("check-nsis", {nsis_exe: "pixmora-nsis.exe"})
    status, _, _ = run_program(wine, "pixmora-nsis.exe", "/S", "nsis")
    if status != 0:
        raise SystemExit("the NSIS installer failed with status %d (see %s)" % (status, wine.log_dir))
    nsis_state = install_state(wine, before)
    wine.stop()
    wine.discard(False)
    differences = compare(ours_state, nsis_state)
    compared = ("%d files, %d shortcuts, %d settings values and %d registry values (ours) / %d (NSIS)"
                % (len(ours_state["files"]), len(ours_state["links"]), len(ini_values(ours_state["ini"])),
                   len(ours_state["registry"]), len(nsis_state["registry"])))
    log("compared " + compared)
    log("%d differences between the two installs" % len(differences))
    for line in differences:
        log("  " + line)

    calls = {}
    for kind in KINDS:
        log("relay trace of the %s" % LABELS[kind])
        calls[kind] = relay_counts(kind, *programs[kind])
        log("  " + ", ".join("%s %d" % (key, n) for key, n in calls[kind][0].items()))

    loads = [loadavg(), None]
    samples = {k: [] for k in KINDS}
    for round_number in range(ARGS.runs + 1):
        order = KINDS if round_number % 2 == 0 else ("floor", "nsis", "ours")
        for kind in order:
            host, name, args = programs[kind]
            wine = fresh("%s-%02d" % (kind, round_number), {host: name, ARGS.noop: "noop.exe"})
            try:
                wine.start_server()
                run_program(wine, "noop.exe", "", "warm")
                status, wall, rss = run_program(wine, name, args, kind)
            finally:
                wine.stop()
            if status != 0:
                raise SystemExit("%s ended with status %d in round %d (see %s)" % (kind, status, round_number, wine.root))
            wine.discard(False)
            if round_number > 0:
                samples[kind].append({"wall": wall, "rss": rss})
            log("round %2d %-5s %.3f s %6d KiB%s" % (round_number, kind, wall, rss, " (warm-up)" if round_number == 0 else ""))
    loads[1] = loadavg()

    files = {k: {"size": os.path.getsize(programs[k][0]), "own": own_part(k, programs[k][0])} for k in KINDS}
    table, call_table, header, differences = report(samples, files, calls, machine(), loads, differences,
                                                    ARGS.runs)
    write_results(table, call_table, call_details(calls), header, differences, compared)
    print(header)
    print()
    print(table)
    print()
    print(call_table)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Where the bytes of the Windows programs go, and the size check of the release build.

    python3 bench/sizes.py <build folder>            size tables (Markdown) of
                                                      pixmora-setup.exe and pm_uninstall.exe
    python3 bench/sizes.py <build folder> --check     fails, naming the size, when the
                                                      setup's own part or the uninstaller
                                                      is larger than its limit

The setup's own part is its file size minus the payload it carries: the data of the
resources that generated/payload.rc lists (type and number of each payload file).
Everything else, its own dialogs, icon, bitmap, manifest, texts and version resource
among them, counts as the setup's. The per-library table reads the linker maps the
build writes beside the programs (pixmora-setup.map, payload/pm_uninstall.map); with
link-time optimisation the project's own objects appear as the optimiser's output.
"""

import argparse
import os
import re
import struct
import sys

# The limits: the whole LZMA stub of the NSIS installer the benchmark compares with
# (96768 bytes) for the setup's own part, 48 KB for the uninstaller. A version
# resource in each program costs about 900 bytes and is counted.
SETUP_OWN_LIMIT = 96768
UNINSTALLER_LIMIT = 48 * 1024

RESOURCE_DIRECTORY = 2


class PeFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.path = path
        d = self.data
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise SystemExit("%s: not a PE file" % path)
        sections, optional_size = struct.unpack_from("<2xH12xH", d, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", d, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva, self.resource_size = struct.unpack_from("<II", d, directories + 8 * RESOURCE_DIRECTORY)
        self.image_size, self.headers = struct.unpack_from("<II", d, optional + 56)  # SizeOfImage, SizeOfHeaders
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, vsize, rva, raw_size, raw_pointer = struct.unpack_from("<8sIIII", d, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"), vsize, rva, raw_size, raw_pointer))

    def offset(self, rva):
        for _, vsize, start, raw_size, raw_pointer in self.sections:
            if start <= rva < start + max(vsize, raw_size):
                return raw_pointer + rva - start
        raise ValueError("RVA %#x is in no section" % rva)

    def resources(self):
        """(type, number) -> data size, for every resource (types and numbers are
        ints, or upper-case names)."""
        if not self.resource_rva:
            return {}
        base = self.offset(self.resource_rva)
        d = self.data

        def name(entry_name):
            if entry_name & 0x80000000:
                at = base + (entry_name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", d, at)[0]
                return d[at + 2:at + 2 + 2 * length].decode("utf-16-le").upper()
            return entry_name

        def entries(offset):
            named, ids = struct.unpack_from("<HH", d, base + offset + 12)
            for i in range(named + ids):
                yield struct.unpack_from("<II", d, base + offset + 16 + 8 * i)

        found = {}
        for type_name, type_offset in entries(0):
            for number, number_offset in entries(type_offset & 0x7FFFFFFF):
                size = 0
                for _, language_offset in entries(number_offset & 0x7FFFFFFF):
                    size += struct.unpack_from("<I", d, base + language_offset + 4)[0]
                found[(name(type_name), name(number))] = size
        return found


def payload_keys(build):
    """(type, number) of every payload resource, from the generated payload script."""
    keys = []
    with open(os.path.join(build, "generated", "payload.rc")) as f:
        for line in f:
            m = re.match(r'\s*(\d+)\s+(\S+)\s+"', line)
            if m:
                kind = int(m.group(2)) if m.group(2).isdigit() else m.group(2).upper()
                keys.append((kind, int(m.group(1))))
    return keys


def setup_parts(build):
    setup = PeFile(os.path.join(build, "pixmora-setup.exe"))
    resources = setup.resources()
    keys = payload_keys(build)
    missing = [k for k in keys if k not in resources]
    if missing:
        raise SystemExit("%s: payload resources missing: %s" % (setup.path, missing))
    payload = sum(resources[k] for k in keys)
    return setup, len(setup.data) - payload, payload


def section_table(pe, payload=0):
    rows = ["| Section | In the file, bytes | In memory, bytes |", "|---|---|---|"]
    rows.append("| headers | %d | |" % pe.headers)
    for name, vsize, _, raw_size, _ in pe.sections:
        rows.append("| %s | %d | %d |" % (name, raw_size, vsize))
        if name == ".rsrc" and payload:
            rows.append("| .rsrc: the payload | %d | |" % payload)
            rows.append("| .rsrc: the setup's own resources and alignment | %d | |" % (raw_size - payload))
    rows.append("| whole file | %d | |" % len(pe.data))
    return "\n".join(rows)


def map_table(path, limit=25):
    """Bytes per library member (or object) and output section, from a GNU ld map."""
    if not os.path.isfile(path):
        return "(no linker map at %s)" % path
    sizes = {}
    started = False
    pending = None
    with open(path, errors="replace") as f:
        for line in f:
            if not started:
                started = line.startswith("Linker script and memory map")
                continue
            m = re.match(r"^ (\.[A-Za-z_]+)\S*\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)", line)
            if m:
                section, size, source = m.group(1), int(m.group(3), 16), m.group(4)
            else:
                m = re.match(r"^ (\.[A-Za-z_]+)\S*$", line)
                if m:
                    pending = m.group(1)
                    continue
                m = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)", line)
                if not (m and pending):
                    pending = None
                    continue
                section, size, source = pending, int(m.group(2), 16), m.group(3)
            pending = None
            if size == 0 or section.startswith(".debug") or section == ".rsrc":
                continue
            source = os.path.basename(source)
            if re.search(r"ltrans\d*\.ltrans\.o$", source):
                source = "the project's own code (after link-time optimisation)"
            key = (source, section)
            sizes[key] = sizes.get(key, 0) + size
    by_source = {}
    for (source, section), size in sizes.items():
        by_source.setdefault(source, {})[section] = size
    ranked = sorted(by_source.items(), key=lambda item: -sum(item[1].values()))
    rows = ["| Object or library member | Bytes | By section |", "|---|---|---|"]
    for source, parts in ranked[:limit]:
        detail = ", ".join("%s %d" % (s, n) for s, n in sorted(parts.items(), key=lambda p: -p[1]))
        rows.append("| %s | %d | %s |" % (source, sum(parts.values()), detail))
    rest = ranked[limit:]
    if rest:
        rows.append("| %d more | %d | |" % (len(rest), sum(sum(p.values()) for _, p in rest)))
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", help="a Windows build folder (the release is build/win32)")
    parser.add_argument("--check", action="store_true", help="check the limits instead of printing tables")
    args = parser.parse_args()
    setup, own, payload = setup_parts(args.build)
    uninstaller_path = os.path.join(args.build, "payload", "files", "pm_uninstall.exe")
    uninstaller = os.path.getsize(uninstaller_path)
    if args.check:
        failures = []
        if own > SETUP_OWN_LIMIT:
            failures.append("pixmora-setup.exe: its own part is %d bytes (file %d minus payload %d), "
                            "over the limit of %d by %d" % (own, len(setup.data), payload, SETUP_OWN_LIMIT,
                                                            own - SETUP_OWN_LIMIT))
        if uninstaller > UNINSTALLER_LIMIT:
            failures.append("pm_uninstall.exe is %d bytes, over the limit of %d by %d"
                            % (uninstaller, UNINSTALLER_LIMIT, uninstaller - UNINSTALLER_LIMIT))
        for line in failures:
            print(line, file=sys.stderr)
        if not failures:
            print("pixmora-setup.exe own part %d bytes (limit %d); pm_uninstall.exe %d bytes (limit %d)"
                  % (own, SETUP_OWN_LIMIT, uninstaller, UNINSTALLER_LIMIT))
        return 1 if failures else 0
    print("## pixmora-setup.exe\n")
    print("File %d bytes: payload %d, the setup's own part %d (limit %d).\n"
          % (len(setup.data), payload, own, SETUP_OWN_LIMIT))
    print(section_table(setup, payload) + "\n")
    print(map_table(os.path.join(args.build, "pixmora-setup.map")) + "\n")
    print("## pm_uninstall.exe\n")
    print("File %d bytes (limit %d).\n" % (uninstaller, UNINSTALLER_LIMIT))
    print(section_table(PeFile(uninstaller_path)) + "\n")
    print(map_table(os.path.join(args.build, "payload", "pm_uninstall.map")))
    return 0


if __name__ == "__main__":
    sys.exit(main())

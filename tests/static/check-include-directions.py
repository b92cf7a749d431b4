#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder it may not reach.

    check-include-directions.py SOURCE_ROOT

The layering (docs/architecture.md): shared names at the bottom, then the system
seam, then the install engine (install and integration, one layer split by
subject), then the wizard; the start-up in app sits on top and may reach all.
The window framework and the Windows builds' runtime replacements stand apart.
Portable code (anything outside src/framework, src/system/win32 and the win/
subfolders) includes no Windows-only header at all.
Each violation is printed as "file:line: includes "header" (...)".
"""
import pathlib
import re
import sys

ALLOWED = {
    "shared": {"shared"},
    "system": {"shared", "system"},
    "install": {"shared", "system", "install", "integration"},
    "integration": {"shared", "system", "install", "integration"},
    "framework": {"framework"},
    "runtime": {"runtime"},
    "wizard": {"shared", "system", "install", "integration", "framework", "wizard"},
    "app": {"shared", "system", "install", "integration", "framework", "wizard", "app"},
}
WINDOWS_HEADERS = {"windows.h", "commctrl.h", "shellapi.h", "shlobj.h", "objbase.h", "shlwapi.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def windows_only(path):
    return path.parts[0] == "framework" or "win" in path.parts[1:-1] or "win32" in path.parts[1:-1]


def check(root):
    src = root / "src"
    problems = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in {".h", ".cpp", ".c", ".in"} or not file.is_file():
            continue
        relative = file.relative_to(src)
        folder = relative.parts[0]
        allowed = ALLOWED.get(folder)
        shown = file.relative_to(root).as_posix()
        if allowed is None:
            problems.append(f"{shown}: folder '{folder}' has no place in the layering")
            continue
        portable = not windows_only(relative)
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, header = match.groups()
            if bracket == "<":
                if portable and header.lower() in WINDOWS_HEADERS:
                    problems.append(f'{shown}:{number}: includes <{header}> (portable code reaches the '
                                    "system only through SystemServices)")
                continue
            parts = pathlib.PurePosixPath(header).parts
            target = parts[0] if len(parts) > 1 else None
            if target not in ALLOWED:
                problems.append(f'{shown}:{number}: includes "{header}" (name headers by their src/ folder)')
            elif target not in allowed:
                problems.append(f'{shown}:{number}: includes "{header}" ({folder} may include '
                                f'{", ".join(sorted(allowed))})')
            elif portable and windows_only(pathlib.PurePosixPath(header)):
                problems.append(f'{shown}:{number}: includes "{header}" (a Windows-only header in portable code)')
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layering", file=sys.stderr)
        return 1
    print("include directions: all as the layering allows")
    return 0


if __name__ == "__main__":
    sys.exit(main())

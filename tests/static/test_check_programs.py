"""The program check finds a program started from each kind of file and names the
program and the file when bootstrap lacks its package; words that only look like
commands (case patterns, array items, here-documents, quoted texts) are no programs."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_programs  # noqa: E402

BOOTSTRAP = """#!/usr/bin/env bash
PACKAGES=(
  python3
  # the label tests click with it
  %s
)
"""

# (name, file, text): each starts xdotool once, on line 3.
STARTS = [
    ("python list", "tests/t.py", 'import subprocess\n\nsubprocess.run(["xdotool", "click", "1"])\n'),
    ("python constant", "tests/u.py", 'import shutil\nTOOL = "xdotool"\nshutil.which(TOOL)\n'),
    ("python command built first", "tests/v.py",
     'import subprocess\ncommand = ["xdotool"] + ["key"]\nsubprocess.Popen(command)\n'),
    ("shell command", "tools/a.sh", '#!/bin/sh\nset -e\nDISPLAY=:1 xdotool mousemove 1 1 | cat\n'),
    ("shell substitution in quotes", ".ci/job", '#!/usr/bin/env bash\n\necho "at $(xdotool getmouselocation)"\n'),
    ("shell after exec", "tools/b.sh", '#!/bin/bash\n# exec it\nexec xdotool "$@"\n'),
    ("cmake COMMAND", "tests/CMakeLists.txt", 'add_test(NAME a\n\n  COMMAND xdotool click 1)\n'),
    ("cmake find_program", "x/Find.cmake", '\n\nfind_program(X NAMES xdotool-missing-name xdotool)\n'),
]

NOT_PROGRAMS = """#!/usr/bin/env bash
case "$1" in
  nosuchprogram-a) echo one ;;
  nosuchprogram-b|nosuchprogram-c)
    cat <<EOF
nosuchprogram-d here
EOF
    ;;
esac
LIST=(
  nosuchprogram-e
  nosuchprogram-f
)
echo 'nosuchprogram-g; nosuchprogram-h' "$((1 + 2))" "${LIST[@]}" > out.txt
awk '
  { nosuchprogram-i }
' out.txt
tools/nosuchprogram-j.sh
for ((nosuchprogram_k = 0; nosuchprogram_k < 2; nosuchprogram_k++)); do :; done
if ((nosuchprogram_l >= 1)); then :; fi
"""


class ProgramCheckTest(unittest.TestCase):
    def check(self, files, bootstrap_extra):
        with tempfile.TemporaryDirectory() as root:
            files = dict(files, **{"tools/bootstrap.sh": BOOTSTRAP % bootstrap_extra})
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            return check_programs.check(root)

    def test_a_start_without_its_package_names_program_and_file(self):
        for name, rel, text in STARTS:
            with self.subTest(name):
                failures = self.check({rel: text}, "")
                self.assertEqual(len(failures), 1, failures)
                self.assertTrue(failures[0].startswith(rel + ":3: "), failures[0])
                self.assertIn("xdotool", failures[0])
                self.assertIn("package xdotool", failures[0])
                self.assertEqual(self.check({rel: text}, "xdotool"), [], "with the package in bootstrap's list")

    def test_programs_of_dependencies_and_the_base_system_pass(self):
        # convert comes with imagemagick's dependency imagemagick-6.q16; sort with coreutils.
        failures = self.check({"tools/c.sh": "#!/bin/sh\nconvert a.png b.ppm\nsort x\n"}, "imagemagick")
        self.assertEqual(failures, [])

    def test_a_program_no_package_provides_fails(self):
        failures = self.check({"tools/d.sh": "#!/bin/sh\n\nnosuchprogram-z --help\n"}, "")
        self.assertEqual(len(failures), 1, failures)
        self.assertRegex(failures[0], r"^tools/d\.sh:3: nosuchprogram-z is not installed")

    def test_words_in_command_position_only_by_looks_are_no_programs(self):
        self.assertEqual(self.check({"tools/e.sh": NOT_PROGRAMS}, ""), [])


    def test_functions_of_a_sourced_script_are_no_programs(self):
        files = {"tools/lib.sh": "nosuchprogram_m() { :; }\n",
                 "tools/f.sh": "#!/bin/bash\nsource tools/lib.sh\nnosuchprogram_m\n",
                 "tools/g.sh": "#!/bin/bash\n. ./lib.sh\nnosuchprogram_m\n"}
        self.assertEqual(self.check(files, ""), [])


if __name__ == "__main__":
    unittest.main()

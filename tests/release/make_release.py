"""Fixture of the release tests: one signed release per ctest run, shared by the checks.

    python3 make_release.py WORK

Makes a throwaway certificate in WORK/keys, then runs tools/release.sh with it into
WORK/dist (build folder WORK/build). The programs the script starts (osslsigncode,
openssl, cmake) are reached through small wrappers in WORK/spy that append their
command lines, and whether the signing password was in their environment, to
WORK/spy/calls.log before they run the real program, so the tests can see that the
password never reached a command line or a build. The script's own output goes to
WORK/release.log. The password is kept in WORK/keys for the checks.
"""

import os
import shutil
import stat
import subprocess
import sys

import testcert

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPIED = ("osslsigncode", "openssl", "cmake")

WRAPPER = """#!/bin/sh
{{ printf '%s' '{name}'; for a in "$@"; do printf ' %s' "$a"; done
   if [ -n "${{PIXMORA_SIGN_PASSWORD+set}}" ]; then printf ' [password in environment]'; fi
   echo; }} >> '{log}'
exec '{real}' "$@"
"""


def main(work):
    work = os.path.abspath(work)
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    pkcs12, _, password = testcert.make(os.path.join(work, "keys"))
    with open(os.path.join(work, "keys", "password"), "w") as f:
        f.write(password)

    spy = os.path.join(work, "spy")
    os.makedirs(spy)
    log = os.path.join(spy, "calls.log")
    for name in SPIED:
        real = shutil.which(name)
        if not real:
            print("%s is missing: run tools/bootstrap.sh" % name, file=sys.stderr)
            return 1
        path = os.path.join(spy, name)
        with open(path, "w") as f:
            f.write(WRAPPER.format(name=name, log=log, real=real))
        os.chmod(path, stat.S_IRWXU)

    env = dict(os.environ)
    env.update(PATH=spy + os.pathsep + env["PATH"], PIXMORA_SIGN_PKCS12=pkcs12, PIXMORA_SIGN_PASSWORD=password)
    env.pop("PIXMORA_SIGN_TIMESTAMP", None)
    with open(os.path.join(work, "release.log"), "wb") as output:
        status = subprocess.call(
            ["bash", os.path.join(SOURCE_DIR, "tools", "release.sh"), "--allow-dirty",
             "--out", os.path.join(work, "dist"), "--build-dir", os.path.join(work, "build")],
            env=env, stdout=output, stderr=subprocess.STDOUT, cwd=SOURCE_DIR)
    with open(os.path.join(work, "release.log")) as f:
        sys.stdout.write(f.read())
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

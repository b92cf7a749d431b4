r"""Runs jobs in a Debian guest under qemu, where 32-bit Wine works (this machine's
kernel cannot run 32-bit code, so the i686 build can only run there).

How to use it
-------------
A job is a bash script that runs as root in the guest. It sources guest_lib.sh, so it
has these helpers (see that file for the details):

    new_prefix wow64|win32 [windows version]   fresh prefix, a copy of the image's template
    put NAME 'C:\dir'                           copies a file given to the job onto the prefix
    run_exact LABEL 'C:\cwd' 'LINE'             exact command line through launch.exe;
                                                its exit status lands in $OUT/LABEL.status
    snapshot NAME                               stops the server; the prefix (registry, drive C
                                                without C:\windows, the list of every path)
                                                lands in $OUT/NAME.tar and $OUT/NAME.tree
    $OUT                                        a folder brought back to the host

From Python (files maps a name the job sees under $IN to a host file; programs are
copied onto the guest's disk before they run, never run from the shared folder):

    import guest
    job = guest.Job("signed-install", '''
        new_prefix wow64
        put pixmora-setup.exe 'C:\harness'
        run_exact setup 'C:\work' 'C:\harness\pixmora-setup.exe /silent'
        snapshot after
    ''', files={"pixmora-setup.exe": "/path/to/signed/pixmora-setup.exe"})
    result = guest.run([job])["signed-install"]     # one boot for all the jobs given
    result.check()                                  # the job script's own status, with its log
    result.status("setup")                          # 0
    wine = result.prefix("after")                   # a harness.WinePrefix to read from:
    wine.files_under(r"C:\Program Files (x86)\Pixmora"), wine.registry(), wine.shortcut(...)

Several jobs given to one run() share one boot (about 15 s under TCG) and run two at a
time. The prefix templates come ready on the image: its build boots it once to make
them, since a first wineboot takes minutes under TCG. launch.exe comes from the win32
build (PIXMORA_WIN32_DIR) and is always there.

The image is tools/guest-image.sh's (built once and cached outside the clone). A boot
that does not reach the job, and a job that outlives its time, end the guest and raise
GuestError naming the console log. The guest is always ended: qemu dies with this
process.

The release lane's jobs are declared by the test_release_*.py modules (guest_jobs())
and run in one boot by the release.guest fixture (`python3 guest.py lane FILES...`).
"""

import contextlib
import ctypes
import importlib
import os
import shutil
import signal
import subprocess
import sys
import tarfile
import time

import harness

SOURCE_DIR = harness.SOURCE_DIR
IMAGE_SCRIPT = os.path.join(SOURCE_DIR, "tools", "guest-image.sh")
GUEST_LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "guest_lib.sh")
QEMU = "qemu-system-x86_64"


class GuestError(Exception):
    """The guest could not be built, did not boot, or a job did not end in time."""


def win32_dir():
    return os.environ.get("PIXMORA_WIN32_DIR", os.path.join(SOURCE_DIR, "build", "win32"))


def win32_built(relative):
    """A file of the win32 (i686) build by its path inside the build folder."""
    path = os.path.join(win32_dir(), relative)
    if not os.path.isfile(path):
        raise harness.HarnessError("%s is missing: build the win32 preset first (cmake --build %s)"
                                   % (path, win32_dir()))
    return path


def lane_dir():
    """Where the release lane keeps its shared folder and the guest's console log."""
    return os.path.join(harness.Config.work_dir, "release")


class Job:
    """One bash script for the guest and the host files it is given under $IN."""

    def __init__(self, name, script, files=None, timeout=900):
        if not name.replace("-", "").replace("_", "").isalnum():
            raise ValueError("a job name is letters, digits, '-' and '_': %r" % name)
        self.name = name
        self.script = script
        self.files = dict(files or {})
        self.timeout = timeout


class GuestPrefix(harness.WinePrefix):
    """A prefix brought back from the guest: the harness's readers work on it; there
    is no server to stop."""

    def stop(self):
        pass

    def start_server(self):
        raise harness.HarnessError("a prefix brought back from the guest runs nothing")


class JobResult:
    def __init__(self, name, folder):
        self.name = name
        self.out = folder
        self._prefixes = {}

    def _read(self, name):
        path = os.path.join(self.out, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    @property
    def log(self):
        return (self._read("job.log") or b"").decode("utf-8", "replace")

    @property
    def job_status(self):
        data = self._read("job.status")
        return int(data) if data else None

    def check(self):
        """Raises when the job script itself failed (its helpers stop it at the first
        command that fails), with the end of its log."""
        if self.job_status != 0:
            raise harness.HarnessError("guest job %s ended with status %r; its log (%s):\n%s"
                                       % (self.name, self.job_status, os.path.join(self.out, "job.log"),
                                          self.log[-3000:]))
        return self

    def status(self, label):
        """Exit status of the program run_exact ran under this label."""
        data = self._read(label + ".status")
        if data is None:
            raise harness.HarnessError("guest job %s has no status for %r:\n%s" % (self.name, label, self.log[-3000:]))
        return int(data.decode().strip())

    def text(self, name):
        """A file the job wrote to $OUT, as text (None when it is not there)."""
        data = self._read(name)
        return None if data is None else data.decode("utf-8", "replace")

    def data(self, name):
        return self._read(name)

    def tree(self, snapshot):
        """Every path below C:\\ at the snapshot, relative, with backslashes."""
        text = self.text(snapshot + ".tree")
        if text is None:
            raise harness.HarnessError("guest job %s took no snapshot %r" % (self.name, snapshot))
        return {line[len("./"):].replace("/", "\\") for line in text.splitlines() if line not in ("", ".")}

    def prefix(self, snapshot):
        """The prefix as the snapshot took it, unpacked next to the archive."""
        if snapshot not in self._prefixes:
            archive = os.path.join(self.out, snapshot + ".tar")
            if not os.path.exists(archive):
                raise harness.HarnessError("guest job %s took no snapshot %r" % (self.name, snapshot))
            root = os.path.join(self.out, snapshot)
            if not os.path.isdir(os.path.join(root, "prefix")):
                shutil.rmtree(root, ignore_errors=True)
                os.makedirs(root)
                with tarfile.open(archive) as tar:
                    tar.extractall(os.path.join(root, "prefix"))
            wine = GuestPrefix(root)
            # Drive letters other than C: point into the guest; only C: is brought back.
            self._prefixes[snapshot] = wine
        return self._prefixes[snapshot]


def image():
    """Builds the guest image when missing; returns its folder."""
    done = subprocess.run(["bash", IMAGE_SCRIPT], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=3000)
    if done.returncode != 0:
        raise GuestError("building the guest image failed (%s):\n%s"
                         % (IMAGE_SCRIPT, done.stderr.decode("utf-8", "replace")[-3000:]))
    return done.stdout.decode().strip().splitlines()[-1]


def _die_with_parent():
    # qemu must not outlive the runner, however the runner ends (ctest's timeout kills
    # it without warning).
    PR_SET_PDEATHSIG = 1
    with contextlib.suppress(Exception):
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setsid()


def _batch_script(jobs, parallel):
    # The guest's init runs this with sh; the helpers are bash.
    return "exec /bin/bash -c 'source /mnt/guest_lib.sh && run_jobs %d %s'\n" % (
        parallel, " ".join(job.name for job in jobs))


def run(jobs, folder=None, parallel=2, boot_timeout=300, cpus=2, memory_mb=3072):
    """Runs the jobs in one boot of the guest; returns {name: JobResult}. folder holds
    the shared folder and the console log (default: a fresh one under the lane's)."""
    names = [job.name for job in jobs]
    if len(set(names)) != len(names):
        raise ValueError("job names repeat: %r" % names)
    folder = folder or os.path.join(lane_dir(), "run")
    share = os.path.join(folder, "share")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(share, "out"))
    shutil.copyfile(GUEST_LIB, os.path.join(share, "guest_lib.sh"))
    launcher = win32_built(os.path.join("tests", "e2e", "win", "launch.exe"))
    for job in jobs:
        job_dir = os.path.join(share, "jobs", job.name)
        os.makedirs(os.path.join(job_dir, "in"))
        shutil.copyfile(launcher, os.path.join(job_dir, "in", "launch.exe"))
        for name, host_path in job.files.items():
            shutil.copyfile(host_path, os.path.join(job_dir, "in", name))
        with open(os.path.join(job_dir, "job.sh"), "w") as f:
            f.write(job.script)
        with open(os.path.join(job_dir, "timeout"), "w") as f:
            f.write(str(job.timeout))
        os.makedirs(os.path.join(share, "out", job.name))
    with open(os.path.join(share, "job.sh"), "w") as f:
        f.write(_batch_script(jobs, parallel))

    image_dir = image()
    console = os.path.join(folder, "console.log")
    args = [QEMU, "-accel", "tcg,thread=multi", "-cpu", "qemu64", "-smp", str(cpus), "-m", str(memory_mb),
            "-nodefaults", "-no-user-config", "-display", "none", "-no-reboot",
            "-kernel", os.path.join(image_dir, "vmlinuz"), "-initrd", os.path.join(image_dir, "initrd.img"),
            "-append", "root=/dev/vda rw console=ttyS0 init=/sbin/pixmora-init panic=-1",
            "-drive", "file=%s,format=raw,if=virtio,snapshot=on" % os.path.join(image_dir, "disk.img"),
            "-virtfs", "local,path=%s,mount_tag=share,security_model=none,id=share" % share,
            "-serial", "file:" + console]
    # Every job may take its own time; they run `parallel` at a time.
    job_time = sum(job.timeout for job in jobs) / max(1, min(parallel, len(jobs))) + max(j.timeout for j in jobs)
    with open(os.path.join(folder, "qemu.log"), "wb") as log:
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   preexec_fn=_die_with_parent)
    try:
        _wait_for(process, os.path.join(share, "started"), boot_timeout,
                  "the guest did not reach its job within %d s" % boot_timeout, console)
        _wait_for(process, os.path.join(share, "job.status"), job_time,
                  "the guest's jobs did not end within %d s" % job_time, console)
        try:
            process.wait(120)
        except subprocess.TimeoutExpired:
            raise GuestError("the guest did not switch itself off after its jobs (console log: %s)" % console)
    finally:
        if process.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    return {job.name: JobResult(job.name, os.path.join(share, "out", job.name)) for job in jobs}


def _wait_for(process, path, timeout, message, console):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if process.poll() is not None:
            raise GuestError("qemu ended (status %s) before %s appeared: see the console log %s and %s"
                             % (process.returncode, os.path.basename(path), console,
                                os.path.join(os.path.dirname(console), "qemu.log")))
        if time.monotonic() > deadline:
            raise GuestError("%s: see the console log %s" % (message, console))
        # qemu writes nothing the runner could wait on: the marker file is polled.
        time.sleep(0.5)


# ----------------------------------------------------------------- the release lane

def lane_jobs(files):
    """The GUEST_JOBS of the given test modules, in order."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    jobs = []
    for path in files:
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        if hasattr(module, "guest_jobs"):
            jobs += module.guest_jobs()
    return jobs


def lane_result(name):
    """The result of one of the lane's jobs, as the release.guest fixture left it."""
    folder = os.path.join(lane_dir(), os.environ.get("PIXMORA_LANE_RUN", "run"), "share", "out", name)
    if not os.path.exists(os.path.join(folder, "job.status")):
        raise harness.HarnessError("no result of guest job %s under %s: run the release.guest fixture "
                                   "(ctest -R release.guest, or ctest -L release)" % (name, folder))
    return JobResult(name, folder)


def main(argv):
    if len(argv) >= 2 and argv[1] == "lane":
        jobs = lane_jobs(argv[2:])
        started = time.monotonic()
        results = run(jobs)
        for name, result in results.items():
            print("%s: job status %r, %s" % (name, result.job_status, (result.text("job.time") or "").strip()))
        print("guest run took %.0f s" % (time.monotonic() - started))
        return 0
    if len(argv) >= 2 and argv[1] == "image":
        print(image())
        return 0
    sys.stderr.write("usage: guest.py image | lane TEST_FILE...\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

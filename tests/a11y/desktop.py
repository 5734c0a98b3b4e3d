"""A private desktop for the accessibility tests: an X server (Xvfb), a D-Bus
session bus and the AT-SPI bus, all started here and ended on close, and the
program started on them from a private copy of its folder."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77   # the exit code CTest takes for a skipped test


def wait_for(predicate, timeout=10.0, step=0.1):
    """The predicate's first true value within the time, else its last."""
    deadline = time.time() + timeout
    while True:
        try:
            value = predicate()
        except Exception:
            value = None
        if value or time.time() > deadline:
            return value
        time.sleep(step)


def walk(node, depth=0):
    """Every AT-SPI object below node, as a screen reader's review would visit it."""
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find(root, predicate):
    for node in walk(root):
        try:
            if predicate(node):
                return node
        except Exception:
            continue
    return None


def role(node):
    return node.getRoleName()


def action_names(node):
    try:
        a = node.queryAction()
    except NotImplementedError:
        return []
    return [a.getName(i) for i in range(a.nActions)]


def do(node, name):
    names = action_names(node)
    assert name in names, "%r offers %r, not %r" % (node.name, names, name)
    node.queryAction().doAction(names.index(name))

AT_SPI_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")


def missing_programs():
    """The reason this machine cannot run the tests, or None."""
    for program in ("Xvfb", "dbus-daemon", "xdotool"):
        if shutil.which(program) is None:
            return "no " + program
    if launcher() is None:
        return "no at-spi-bus-launcher"
    return None


def skip_reason(program_dir, programs=()):
    """Why the desktop tests cannot run here (a program missing, pyatspi,
    the built program), or None."""
    reason = missing_programs()
    for program in programs:
        if reason is None and shutil.which(program) is None:
            reason = "no " + program
    if reason is None and importlib.util.find_spec("pyatspi") is None:
        reason = "no pyatspi for " + sys.executable
    if reason is None and not os.access(os.path.join(program_dir, "Pagewrite"), os.X_OK):
        reason = "program not built"
    return reason


def run_checks(checks):
    """Runs each (name, check), printing ok or FAIL with the traceback; the
    numbers passed and failed."""
    passed = failed = 0
    for name, check in checks:
        try:
            check()
            print("ok: " + name)
            passed += 1
        except Exception:
            print("FAIL: " + name)
            traceback.print_exc(file=sys.stdout)
            failed += 1
    return passed, failed


def launcher():
    for path in AT_SPI_LAUNCHERS:
        if os.access(path, os.X_OK):
            return path
    return shutil.which("at-spi-bus-launcher")


class Desktop:
    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="pw-a11y-")
        self.processes = []
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.env["HOME"] = os.path.join(self.work, "home")
        os.mkdir(self.env["HOME"])

    def _start(self, args, **kw):
        p = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, **kw)
        self.processes.append(p)
        return p

    def start(self):
        # The X server names its display on the pipe once it is ready; it does
        # not reset when its last client leaves (a client connecting during a
        # reset is turned away).
        read, write = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()

        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._start([launcher(), "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # pyatspi finds the buses through these when it is imported.
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        return self

    def copy_program(self, program_dir):
        """A private copy of the laid-out program folder; its program file."""
        target = os.path.join(self.work, "program")
        shutil.copytree(program_dir, target, ignore=shutil.ignore_patterns("temp.htm"))
        return os.path.join(target, "Pagewrite")

    def launch(self, program, args):
        env = dict(self.env)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        self.console = os.path.join(self.work, "console.txt")
        with open(self.console, "wb") as out:
            p = subprocess.Popen([program] + args, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT, cwd=self.env["HOME"])
        self.processes.append(p)
        self.program = p
        return p

    def console_text(self):
        with open(self.console, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=20).stdout.decode().strip()

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
            if p.stdout:
                p.stdout.close()
        shutil.rmtree(self.work, ignore_errors=True)

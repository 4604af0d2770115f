"""The downloaders under test and one measured run of a command."""

import dataclasses
import os
import signal
import subprocess
import threading
import time

WORKERS = 15
TIMEOUT_S = 30


@dataclasses.dataclass
class Tool:
    name: str
    side_files: tuple  # files a tool writes beside the pictures by design

    def command(self, list_file, out_dir, ca):
        raise NotImplementedError


class Gleaner(Tool):
    def __init__(self, binary, app_dir):
        super().__init__("gleaner-cli", ("pic.kro",))
        self.binary = binary
        self.app_dir = app_dir

    def prepare(self, env):
        subprocess.run([self.binary, "settings", "--app-dir", self.app_dir, "--site", "0",
                        "--workers", str(WORKERS), "--timeout", str(TIMEOUT_S),
                        "--min-kb", "0", "--max-kb", "0"],
                       check=True, capture_output=True, env=env)

    def command(self, list_file, out_dir, ca):
        return [self.binary, "get-list", "--app-dir", self.app_dir, "--site", "0",
                "--save", out_dir, list_file]


class Wget2(Tool):
    def __init__(self):
        super().__init__("wget2", ())

    def command(self, list_file, out_dir, ca):
        return ["wget2", "--no-config", "--quiet", f"--max-threads={WORKERS}", f"--timeout={TIMEOUT_S}",
                "--no-hsts", "--no-hpkp", f"--ca-certificate={ca}",
                "--input-file", list_file, "--no-directories", "--directory-prefix", out_dir]


class Aria2c(Tool):
    def __init__(self):
        super().__init__("aria2c", ())

    def command(self, list_file, out_dir, ca):
        return ["aria2c", "--no-conf", "--quiet", f"--max-concurrent-downloads={WORKERS}",
                "--max-connection-per-server=1", "--split=1", f"--timeout={TIMEOUT_S}",
                f"--ca-certificate={ca}", "--input-file", list_file, "--dir", out_dir]


class CurlParallel(Tool):
    """curl --parallel over the same list: each address with its own output file."""

    def __init__(self):
        super().__init__("curl", ())

    def command(self, list_file, out_dir, ca):
        config = out_dir + ".curlrc"
        with open(list_file) as addresses, open(config, "w") as f:
            for url in filter(None, map(str.strip, addresses)):
                f.write(f'url = "{url}"\noutput = "{os.path.join(out_dir, url.rsplit("/", 1)[1])}"\n')
        return ["curl", "--disable", "--silent", "--show-error", "--fail", "--parallel",
                "--parallel-max", str(WORKERS), "--max-time", str(TIMEOUT_S), "--cacert", ca, "--config", config]


@dataclasses.dataclass
class Measurement:
    wall: float      # seconds
    cpu: float       # user + system seconds of the tool and the children it waited for
    max_rss: int     # bytes
    exit_code: int
    timed_out: bool


def run_measured(command, env, timeout, log_path):
    """Runs command to its end (killed after timeout seconds) and measures it."""
    killed = threading.Event()

    def kill(pid):
        killed.set()
        os.killpg(pid, signal.SIGKILL)

    with open(log_path, "wb") as log:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   env=env, start_new_session=True)
        timer = threading.Timer(timeout, kill, (process.pid,))
        timer.start()
        try:
            _, status, usage = os.wait4(process.pid, 0)
        except BaseException:
            # Interrupted: the tool runs in a session of its own, so nothing else ends it.
            kill(process.pid)
            os.waitpid(process.pid, 0)
            raise
        finally:
            timer.cancel()
        wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    return Measurement(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024,
                       process.returncode, killed.is_set())

#!/usr/bin/env python3
"""Download benchmark: gleaner-cli against wget2, curl --parallel and aria2c on a loopback server.

For each scenario every tool downloads the same list of pictures a few times; each run is
checked file by file, and the medians of wall time, CPU time and peak memory are printed
together with the ratio to the fastest the loopback link and the server delay allow.
"""

import argparse
import dataclasses
import math
import os
import shutil
import statistics
import sys

import clients
import pictures
from server import Server, make_certificates

KiB, MiB = 1024, 1024 * 1024


@dataclasses.dataclass
class Scenario:
    name: str
    count: int
    size: int
    delay_ms: int
    scheme: str
    gleaner_only: bool = False
    rss_target: int | None = None  # bytes of peak memory a tool should stay below

    def describe(self):
        size = f"{self.size // MiB} MiB" if self.size >= MiB else f"{self.size // KiB} KiB"
        return f"{self.count} x {size}, {self.delay_ms} ms delay, {self.scheme.upper()}"

    def limit(self, bandwidth):
        """The shortest possible run: the bytes at loopback speed, or the delays in waves of workers."""
        waves = math.ceil(self.count / clients.WORKERS)
        return max(self.count * self.size / bandwidth, waves * self.delay_ms / 1000)


SCENARIOS = {
    "a": Scenario("a", 1000, 100 * KiB, 20, "https"),
    "b": Scenario("b", 1000, 100 * KiB, 0, "http"),
    "c": Scenario("c", 100, 4 * MiB, 20, "https"),
    "d": Scenario("d", 15, 200 * MiB, 0, "https", gleaner_only=True, rss_target=150 * 1000 * 1000),
    # One small picture: what a run costs besides its transfers (start, set-up, end).
    "s": Scenario("s", 1, 100 * KiB, 0, "http"),
}
DEFAULT_SCENARIOS = ["a", "b", "c"]


@dataclasses.dataclass
class Outcome:
    measurement: clients.Measurement
    server_cpu: float
    problem: str | None


@dataclasses.dataclass
class Bench:
    """What every run shares: the work folder, certificates, environment and picture sets."""
    work: str
    server_binary: str
    runs: int
    ca: str
    cert: str
    key: str
    env: dict
    sets: dict = dataclasses.field(default_factory=dict)

    def picture_set(self, scenario):
        """The folder and served Counter of the scenario's pictures, made once per count and size."""
        key = (scenario.count, scenario.size)
        if key not in self.sets:
            folder = os.path.join(self.work, f"set-{scenario.count}x{scenario.size}")
            log(f"generating {scenario.count} pictures of {scenario.size} bytes")
            self.sets[key] = (folder, pictures.make_set(folder, scenario.count, scenario.size))
        return self.sets[key]

    def server(self, folder, delay_ms):
        return Server(self.server_binary, folder, delay_ms, self.cert, self.key)


def log(text):
    print(text, file=sys.stderr, flush=True)


def clean_env(work, ca):
    """The caller's environment without proxies, with a home of its own and the bench CA."""
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    env["HOME"] = os.path.join(work, "home")
    env["GLEANER_CA_FILE"] = ca
    os.makedirs(env["HOME"], exist_ok=True)
    return env


def run_problem(m, timeout, tree_problem, log_path):
    """Why a run failed, or None when it succeeded."""
    problems = []
    if m.timed_out:
        problems.append(f"killed after {timeout:.0f} s")
    elif m.exit_code != 0:
        problems.append(f"exit {m.exit_code}")
    if tree_problem:
        problems.append(tree_problem)
    if not problems:
        return None
    with open(log_path, "rb") as f:
        last = f.read()[-300:].decode(errors="replace").strip().splitlines()
    return "; ".join(problems) + (f" [{last[-1]}]" if last else "")


def run_once(bench, tool, server, list_file, out_dir, served, timeout):
    os.makedirs(out_dir)
    log_path = out_dir + ".log"
    cpu_before = server.cpu_seconds()
    m = clients.run_measured(tool.command(list_file, out_dir, bench.ca), bench.env, timeout, log_path)
    server_cpu = server.cpu_seconds() - cpu_before
    # A failed run is checked too, so the report says how far it got.
    problem = run_problem(m, timeout, pictures.check_tree(out_dir, served, tool.side_files), log_path)
    shutil.rmtree(out_dir)
    return Outcome(m, server_cpu, problem)


def write_list(server, scheme, folder, path):
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(server.url(scheme, name) + "\n" for name in sorted(os.listdir(folder)))


def run_scenario(bench, scenario, tools):
    """Runs every tool on the scenario; returns the loopback bandwidth and each tool's outcomes."""
    folder, served = bench.picture_set(scenario)
    outcomes = {tool.name: [] for tool in tools}
    with bench.server(folder, scenario.delay_ms) as server:
        # Measured just before the runs, so the machine's load of the moment counts alike.
        bandwidth = server.bandwidth(scenario.scheme, bench.ca, bench.env)
        log(f"loopback bandwidth over {scenario.scheme}: {bandwidth / MiB:.0f} MiB/s")
        timeout = 60 + 20 * scenario.limit(bandwidth)
        list_file = os.path.join(bench.work, f"album-{scenario.name}.txt")
        write_list(server, scenario.scheme, folder, list_file)
        # Tools take turns run by run, so a slow spell of the machine hits them alike.
        for run in range(1, bench.runs + 1):
            for tool in tools:
                out_dir = os.path.join(bench.work, f"out-{scenario.name}-{tool.name}-{run}")
                o = run_once(bench, tool, server, list_file, out_dir, served, timeout)
                outcomes[tool.name].append(o)
                log(f"{scenario.name} {tool.name} run {run}: {o.measurement.wall:.2f} s, {o.problem or 'ok'}")
    return bandwidth, outcomes


def print_tool(name, runs, limit, rss_target):
    """One table row: the medians of a tool's runs, or FAILED with the reason of each failed run."""
    failed = [(i, o.problem) for i, o in enumerate(runs, 1) if o.problem]
    ok = f"{len(runs) - len(failed)}/{len(runs)}"
    if failed:
        print(f"{name:<12} {ok:>7} {'FAILED':>8}")
        for i, problem in failed:
            print(f"{'':<12} run {i}: {problem}")
        return
    median = lambda field: statistics.median(field(o) for o in runs)
    wall = median(lambda o: o.measurement.wall)
    print(f"{name:<12} {ok:>7} {wall:8.2f} {wall / limit:8.2f} {median(lambda o: o.measurement.cpu):7.2f} "
          f"{median(lambda o: o.measurement.max_rss) / MiB:12.1f} {median(lambda o: o.server_cpu):13.2f}")
    if rss_target:
        verdict = "below" if max(o.measurement.max_rss for o in runs) < rss_target else "NOT below"
        print(f"{'':<12} peak memory of every run {verdict} the target of {rss_target / 1e6:.0f} MB")


def print_table(scenario, outcomes, bandwidth):
    limit = scenario.limit(bandwidth)
    print(f"\nScenario {scenario.name}: {scenario.describe()}; {scenario.count * scenario.size / MiB:.0f} MiB, "
          f"loopback {bandwidth / MiB:.0f} MiB/s, limit {limit:.2f} s")
    header = (f"{'tool':<12} {'runs ok':>7} {'wall s':>8} {'x limit':>8} {'cpu s':>7} "
              f"{'max RSS MiB':>12} {'server cpu s':>13}")
    print(header)
    print("-" * len(header))
    for name, runs in outcomes.items():
        print_tool(name, runs, limit, scenario.rss_target)
    sys.stdout.flush()


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenarios", nargs="*", metavar="SCENARIO",
                        help="a, b, c (the default); d, the 3 GiB memory run of gleaner-cli only; "
                             "s, one picture, for the cost of starting and ending a run")
    parser.add_argument("--cli", required=True, help="the gleaner-cli program")
    parser.add_argument("--server", required=True, help="the bench-server program")
    parser.add_argument("--work", required=True, help="an empty folder for the pictures and downloads")
    parser.add_argument("--runs", type=int, default=3, help="runs of each tool per scenario (default 3)")
    parser.add_argument("--baseline-cli", help="another gleaner-cli (say, of the main branch) to time beside")
    parser.add_argument("--tools", help="comma-separated tool names to run (default: all)")
    parser.add_argument("--system-ca", action="store_true",
                        help="trust the system's CA bundle plus the bench CA, as a real download would "
                             "(the default trusts the bench CA only)")
    args = parser.parse_args()
    unknown = set(args.scenarios) - SCENARIOS.keys()
    if unknown:
        parser.error(f"unknown scenario {', '.join(sorted(unknown))} (choose from {', '.join(SCENARIOS)})")
    if args.runs < 1:
        parser.error("--runs takes 1 or more")
    args.scenarios = list(dict.fromkeys(args.scenarios)) or DEFAULT_SCENARIOS
    return args


def with_system_roots(work, ca):
    """A bundle of the system's roots and the bench CA: what every tool parses on a real machine."""
    bundle = os.path.join(work, "bundle.pem")
    with open(bundle, "wb") as out:
        for part in ("/etc/ssl/certs/ca-certificates.crt", ca):
            with open(part, "rb") as f:
                out.write(f.read())
    return bundle


def main():
    args = parse_args()
    ca, cert, key = make_certificates(args.work)
    if args.system_ca:
        ca = with_system_roots(args.work, ca)
    bench = Bench(args.work, args.server, args.runs, ca, cert, key, clean_env(args.work, ca))
    gleaner = clients.Gleaner(os.path.abspath(args.cli), os.path.join(args.work, "app"))
    os.makedirs(gleaner.app_dir)
    gleaner.prepare(bench.env)
    every_tool = [gleaner, clients.Wget2(), clients.CurlParallel(), clients.Aria2c()]
    if args.baseline_cli:
        baseline = clients.Gleaner(os.path.abspath(args.baseline_cli), os.path.join(args.work, "app-baseline"))
        baseline.name = "baseline"
        os.makedirs(baseline.app_dir)
        baseline.prepare(bench.env)
        every_tool.insert(1, baseline)
    if args.tools:
        wanted = set(args.tools.split(","))
        every_tool = [tool for tool in every_tool if tool.name in wanted]

    for name in args.scenarios:
        scenario = SCENARIOS[name]
        bandwidth, outcomes = run_scenario(bench, scenario, [gleaner] if scenario.gleaner_only else every_tool)
        print_table(scenario, outcomes, bandwidth)


if __name__ == "__main__":
    main()

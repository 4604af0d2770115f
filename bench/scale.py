#!/usr/bin/env python3
"""Scale benchmark: does gleaner-cli's own cost grow linearly with the work?

Each case runs gleaner-cli at a size and at four times that size against a loopback server
that answers for the QQ group service (albums and photo lists over HTTPS) and serves tiny
pictures over HTTP, and prints the CPU time of both runs and their ratio. Linear growth
gives a ratio near 4; the goal is at most about 5.

    bench/scale.py --cli build/src/cli/gleaner-cli [--runs N] [CASE ...]
"""

import argparse
import dataclasses
import http.server
import json
import os
import re
import shutil
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import typing
import urllib.parse

import clients
from server import make_certificates

SERVICE_HOST = "h5.qzone.qq.com"
GROUP = "123456"
ALBUMS_PATH = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2"
PHOTOS_PATH = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_photo_v2"
PICTURE = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 4  # a JPEG start, 1 KiB and a bit


@dataclasses.dataclass
class Case:
    name: str
    what: str
    sizes: tuple  # the work at 1x and 4x
    albums: typing.Callable | None = None  # size -> album titles of the group
    photos: typing.Callable | None = None  # size -> (count, title) of the first album's pictures
    get_list: bool = False  # a get-list of size addresses that all end in one file name


CASES = {
    "albums": Case("albums", "list of distinct album names", (5000, 20000),
                   albums=lambda n: [f"Album {i}" for i in range(n)]),
    "repeated": Case("repeated", "list of albums all named Trip", (1000, 4000),
                     albums=lambda n: ["Trip"] * n),
    "get-list": Case("get-list", "get-list of addresses with one file name", (2000, 8000), get_list=True),
    "title": Case("title", "download of pictures with one title", (5000, 20000),
                  albums=lambda n: ["Sunset album"], photos=lambda n: (n, "Sunset")),
}


class Site:
    """What the loopback server answers: the group's albums and the first album's pictures."""

    def __init__(self):
        self.albums = []
        self.photo_count = 0
        self.photo_title = ""
        self.picture_base = ""

    def album_page(self, start, count):
        items = "".join(
            '{"coverurl" : "http:\\/\\/127.0.0.1\\/c%d.jpg", "createtime" : "2015-01-02 10:20:30", '
            '"id" : "A%d", "title" : %s, "photocnt" : %d, "x" : 0},'
            % (i, i, json.dumps(title, ensure_ascii=False), self.photo_count if i == 0 else 0)
            for i, title in enumerate(self.albums[start:start + count], start))
        return 'shine2_Callback({"data":{"album":[%s]}})' % items if items else "shine2_Callback({})"

    def photo_page(self, album, start, count):
        end = min(start + count, self.photo_count) if album == "A0" else start
        items = "".join(
            '{"bheight" : 1, "rawurl" : "%s\\/p\\/%d.jpg", "name" : %s, "desc" : ""},'
            % (self.picture_base.replace("/", "\\/"), i, json.dumps(self.photo_title)) for i in range(start, end))
        return 'shine4_Callback({"data":{"photos":[%s]}})' % items if items else "shine4_Callback({})"


def make_handler(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            query = dict(urllib.parse.parse_qsl(url.query))
            start, count = int(query.get("start", 0)), int(query.get("num", 0))
            if url.path == ALBUMS_PATH:
                self.reply(site.album_page(start, count).encode(), "application/javascript")
            elif url.path == PHOTOS_PATH:
                self.reply(site.photo_page(query.get("albumId"), start, count).encode(), "application/javascript")
            elif url.path.endswith(".jpg"):
                self.reply(PICTURE, "image/jpeg")
            else:
                self.reply(b"not here", "text/plain", 404)

        def reply(self, body, kind, status=200):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


class Servers:
    """The HTTPS service and the HTTP picture server, on loopback ports of their own."""

    def __init__(self, site, cert, key):
        handler = make_handler(site)
        self.https = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.https.socket = context.wrap_socket(self.https.socket, server_side=True)
        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        for server in (self.https, self.http):
            server.daemon_threads = True
            threading.Thread(target=server.serve_forever, daemon=True).start()
        site.picture_base = f"http://127.0.0.1:{self.http.server_address[1]}"

    def connect_to(self):
        return f"{SERVICE_HOST}:443:127.0.0.1:{self.https.server_address[1]}"

    def close(self):
        for server in (self.https, self.http):
            server.shutdown()
            server.server_close()


def log(text):
    print(text, file=sys.stderr, flush=True)


def prepare_app_dir(cli, app_dir, env):
    os.makedirs(app_dir)
    subprocess.run([cli, "settings", "--app-dir", app_dir, "--site", "0", "--workers", str(clients.WORKERS),
                    "--timeout", "30", "--min-kb", "0", "--max-kb", "0"], check=True, capture_output=True, env=env)


def command(cli, case, size, app_dir, out_dir, list_file, site):
    address = f"http://qun.qzone.qq.com/group#!/{GROUP}/photo"
    if case.get_list:
        with open(list_file, "w") as f:
            f.writelines(f"{site.picture_base}/d{i}/photo.jpg\n" for i in range(size))
        return [cli, "get-list", "--app-dir", app_dir, "--site", "0", "--save", out_dir, list_file]
    if case.photos:
        return [cli, "download", "--app-dir", app_dir, "--save", out_dir, "--albums", "1", "--no", address]
    return [cli, "list", "--app-dir", app_dir, address]


def check(case, size, out_dir, log_path):
    """None when the run did the work, else what is wrong."""
    if case.albums and not case.photos:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            lines = sum(1 for line in f if re.match(r"\d+\t", line))
        return None if lines == size else f"{lines} of {size} albums listed"
    files = sum(len([n for n in names if n.endswith(".jpg")]) for _, _, names in os.walk(out_dir))
    return None if files == size else f"{files} of {size} pictures saved"


def run_size(cli, case, size, site, work, env, runs):
    site.albums = case.albums(size) if case.albums else []
    site.photo_count, site.photo_title = case.photos(size) if case.photos else (0, "")
    measurements = []
    for run in range(runs):
        out_dir = os.path.join(work, f"out-{case.name}-{size}-{run}")
        os.makedirs(out_dir)
        log_path = out_dir + ".log"
        argv = command(cli, case, size, os.path.join(work, "app"), out_dir,
                       os.path.join(work, f"list-{size}.txt"), site)
        m = clients.run_measured(argv, env, 1800, log_path)
        problem = "killed" if m.timed_out else (f"exit {m.exit_code}" if m.exit_code else None)
        problem = problem or check(case, size, out_dir, log_path)
        shutil.rmtree(out_dir)
        if problem:
            sys.exit(f"{case.name} at {size}: {problem} (log {log_path})")
        log(f"{case.name} {size} run {run + 1}: cpu {m.cpu:.2f} s, wall {m.wall:.2f} s")
        measurements.append(m)
    return (statistics.median(m.cpu for m in measurements), statistics.median(m.wall for m in measurements),
            statistics.median(m.max_rss for m in measurements))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cases", nargs="*", metavar="CASE", help=", ".join(CASES) + " (all by default)")
    parser.add_argument("--cli", required=True, help="the gleaner-cli program")
    parser.add_argument("--runs", type=int, default=1, help="runs of each size (default 1; medians)")
    args = parser.parse_args()
    unknown = set(args.cases) - CASES.keys()
    if unknown:
        parser.error(f"unknown case {', '.join(sorted(unknown))}")
    cli = os.path.abspath(args.cli)
    work = tempfile.mkdtemp(prefix="gleaner-scale-")
    try:
        ca, cert, key = make_certificates(work, dns_names=(SERVICE_HOST,))
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        env.update(HOME=os.path.join(work, "home"), XDG_DATA_HOME=os.path.join(work, "data"),
                   GLEANER_CA_FILE=ca)
        site = Site()
        servers = Servers(site, cert, key)
        env["GLEANER_CONNECT_TO"] = servers.connect_to()
        prepare_app_dir(cli, os.path.join(work, "app"), env)
        print(f"{'case':<10} {'work':>13} {'cpu s':>13} {'wall s':>13} {'max RSS MiB':>13} {'cpu 4x/1x':>9}")
        for name in args.cases or CASES:
            case = CASES[name]
            small, large = (run_size(cli, case, size, site, work, env, args.runs) for size in case.sizes)
            ratio = large[0] / max(small[0], 1e-3)
            print(f"{name:<10} {case.sizes[0]:>6}/{case.sizes[1]:<6} {small[0]:6.2f}/{large[0]:<6.2f} "
                  f"{small[1]:6.2f}/{large[1]:<6.2f} {small[2] / 2**20:6.0f}/{large[2] / 2**20:<6.0f} "
                  f"{ratio:9.1f} {'ok' if ratio <= 5 else 'NOT linear'}", flush=True)
        servers.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

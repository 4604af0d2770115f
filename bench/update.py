#!/usr/bin/env python3
"""Update benchmark: the cost of `gleaner-cli update` when nothing is new.

A loopback server answers for a QQ group whose albums hold N pictures in
all (1,000 per album, listed 500 per page as the site does). The library
is filled by `library import` of a folder with those pictures and one
update that adopts them; the measured run is the next update, which lists
everything and fetches nothing. Its wall time is set against curl fetching
the same list pages one after another over one connection (the floor), and
its CPU time divided by the pictures gives the library's cost per picture.

    bench/update.py --cli build/src/cli/gleaner-cli [--sizes 1000,20000,100000]
"""

import argparse
import http.server
import json
import os
import re
import resource
import shutil
import ssl
import subprocess
import tempfile
import threading
import time

GROUP = "123456"
HOST = "h5.qzone.qq.com"
SEPARATORS = (", ", " : ")  # as the site writes its replies
PER_ALBUM = 1000
ALBUM_PATH = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2"
PHOTO_PATH = "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_photo_v2"


def album_counts(total):
    return [min(PER_ALBUM, total - start) for start in range(0, total, PER_ALBUM)]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    counts = []

    def log_message(self, *args):
        pass

    def reply(self, body):
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        start = int(re.search(r"[&?]start=(\d+)", "&" + query).group(1))
        if path == ALBUM_PATH:
            albums = [{"coverurl": "", "createtime": "2015-01-02 10:20:30", "id": f"A{k + 1}",
                       "title": f"Album {k + 1}", "photocnt": n, "x": 0}
                      for k, n in enumerate(self.counts)][start:start + 1000]
            body = json.dumps({"data": {"album": albums}}, separators=SEPARATORS) if albums else "{}"
            self.reply(f"shine2_Callback({body})")
        elif path == PHOTO_PATH:
            k = int(re.search(r"albumId=A(\d+)&", query).group(1)) - 1
            photos = [{"bheight": 1, "rawurl": f"http://pics.qq.com/{k + 1}/{i}.jpg", "name": f"p{i}", "desc": ""}
                      for i in range(start, min(start + 500, self.counts[k]))]
            body = json.dumps({"data": {"photos": photos}}, separators=SEPARATORS) if photos else "{}"
            body = body.replace("/", "\\/")
            self.reply(f"shine4_Callback({body})")
        else:
            self.send_error(404)


def make_certificate(folder):
    """A self-signed certificate for the site's host, which the CLI is told to trust."""
    cert, key = os.path.join(folder, "site.pem"), os.path.join(folder, "site.key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", f"/CN={HOST}",
                    "-addext", f"subjectAltName=DNS:{HOST}"], check=True, capture_output=True)
    return cert, key


def serve(total, cert, key):
    Handler.counts = album_counts(total)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def fill_folder(save, total):
    for k, n in enumerate(album_counts(total)):
        folder = os.path.join(save, GROUP, f"Album {k + 1}")
        os.makedirs(folder)
        for i in range(n):
            with open(os.path.join(folder, f"p{i}.jpg"), "wb") as f:
                f.write(b"\xff\xd8\xff\xe0" + f"{k}/{i}".encode())


def run(cli, env, *args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    done = subprocess.run([cli, *args], env=env, capture_output=True, text=True)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(args)} failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    return wall, cpu, done.stdout


def list_floor(port, total, cert):
    """curl fetching every list page the update fetches, over one connection."""
    host = HOST
    urls = [f"https://{host}{ALBUM_PATH}?qunId={GROUP}&start={s}&num=1000"
            for s in range(0, len(album_counts(total)) + 1000, 1000)]
    for k, n in enumerate(album_counts(total)):
        urls += [f"https://{host}{PHOTO_PATH}?albumId=A{k + 1}&start={s}&num=500" for s in range(0, n + 500, 500)]
    args = ["curl", "-s", "--cacert", cert, "--connect-to", f"{host}:443:127.0.0.1:{port}"]
    for url in urls:
        args += ["-o", "/dev/null", url]
    started = time.monotonic()
    subprocess.run(args, check=True)
    return time.monotonic() - started, len(urls)


def measure(cli, total):
    work = tempfile.mkdtemp(prefix="gleaner-update-bench-")
    cert, key = make_certificate(work)
    server = serve(total, cert, key)
    try:
        port = server.server_address[1]
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"),
                   GLEANER_CONNECT_TO=f":443:127.0.0.1:{port}", GLEANER_CA_FILE=cert)
        save, app = os.path.join(work, "save"), os.path.join(work, "app")
        os.makedirs(app)
        fill_folder(save, total)
        run(cli, env, "library", "import", "--site", "0", save)
        run(cli, env, "subscribe", "--app-dir", app, "--subtype", "1", "--save", save, "--name", "g", GROUP)
        run(cli, env, "update", "--app-dir", app, "g")  # adopts the imported files
        wall, cpu, out = run(cli, env, "update", "--app-dir", app, "g")
        if f"new 0, already had {total}," not in out:
            raise SystemExit(f"the update was not a no-op:\n{out}")
        floor, pages = list_floor(port, total, cert)
        return wall, cpu, floor, pages
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sizes", default="1000,20000,100000")
    options = parser.parse_args()
    print(f"{'pictures':>9} {'pages':>6} {'wall s':>8} {'lists s':>8} {'own s':>7} {'cpu s':>7} {'cpu us/pic':>10}")
    for total in map(int, options.sizes.split(",")):
        wall, cpu, floor, pages = measure(options.cli, total)
        print(f"{total:>9} {pages:>6} {wall:>8.2f} {floor:>8.2f} {wall - floor:>7.2f} {cpu:>7.2f} "
              f"{cpu / total * 1e6:>10.1f}", flush=True)


if __name__ == "__main__":
    main()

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
import json
import os
import resource
import shutil
import subprocess
import tempfile
import time

from scale import ALBUMS_PATH, GROUP, PHOTOS_PATH, SERVICE_HOST, Servers, Site
from server import make_certificates

PER_ALBUM = 1000


def album_counts(total):
    return [min(PER_ALBUM, total - start) for start in range(0, total, PER_ALBUM)]


class AlbumsOfPictures(Site):
    """The scale benchmark's group, with every album full of pictures named p0, p1, ..."""

    def __init__(self, total):
        super().__init__()
        self.counts = album_counts(total)
        self.albums = [f"Album {k + 1}" for k in range(len(self.counts))]

    def album_page(self, start, count):
        items = "".join(
            '{"coverurl" : "", "createtime" : "2015-01-02 10:20:30", "id" : "A%d", "title" : %s, '
            '"photocnt" : %d, "x" : 0},' % (k, json.dumps(title), self.counts[k])
            for k, title in enumerate(self.albums[start:start + count], start))
        return 'shine2_Callback({"data":{"album":[%s]}})' % items if items else "shine2_Callback({})"

    def photo_page(self, album, start, count):
        k = int(album[1:])
        items = "".join(
            '{"bheight" : 1, "rawurl" : "%s\\/%d\\/%d.jpg", "name" : "p%d", "desc" : ""},'
            % (self.picture_base.replace("/", "\\/"), k, i, i) for i in range(start, min(start + count, self.counts[k])))
        return 'shine4_Callback({"data":{"photos":[%s]}})' % items if items else "shine4_Callback({})"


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


def list_floor(connect_to, total, ca):
    """curl fetching every list page the update fetches, over one connection."""
    host = SERVICE_HOST
    urls = [f"https://{host}{ALBUMS_PATH}?qunId={GROUP}&start={s}&num=1000"
            for s in range(0, len(album_counts(total)) + 1000, 1000)]
    for k, n in enumerate(album_counts(total)):
        urls += [f"https://{host}{PHOTOS_PATH}?albumId=A{k}&start={s}&num=500" for s in range(0, n + 500, 500)]
    args = ["curl", "-s", "--cacert", ca, "--connect-to", connect_to]
    for url in urls:
        args += ["-o", "/dev/null", url]
    started = time.monotonic()
    subprocess.run(args, check=True)
    return time.monotonic() - started, len(urls)


def measure(cli, total):
    work = tempfile.mkdtemp(prefix="gleaner-update-bench-")
    servers = None
    try:
        ca, cert, key = make_certificates(work, dns_names=(SERVICE_HOST,))
        servers = Servers(AlbumsOfPictures(total), cert, key)
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"),
                   GLEANER_CONNECT_TO=servers.connect_to(), GLEANER_CA_FILE=ca)
        save, app = os.path.join(work, "save"), os.path.join(work, "app")
        os.makedirs(app)
        fill_folder(save, total)
        run(cli, env, "library", "import", "--site", "0", save)
        run(cli, env, "subscribe", "--app-dir", app, "--subtype", "1", "--save", save, "--name", "g", GROUP)
        run(cli, env, "update", "--app-dir", app, "g")  # adopts the imported files
        wall, cpu, out = run(cli, env, "update", "--app-dir", app, "g")
        if f"new 0, already had {total}," not in out:
            raise SystemExit(f"the update was not a no-op:\n{out}")
        floor, pages = list_floor(servers.connect_to(), total, ca)
        return wall, cpu, floor, pages
    finally:
        if servers:
            servers.close()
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

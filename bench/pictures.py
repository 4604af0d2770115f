"""Picture sets: random files with a JPEG start, and the check that a download matches them."""

import collections
import hashlib
import os

CHUNK = 8 * 1024 * 1024
JPEG_START = b"\xff\xd8\xff\xe0"


def make_set(folder, count, size):
    """Writes count pictures of size bytes into folder; returns their Counter of (size, sha256)."""
    os.makedirs(folder)
    served = collections.Counter()
    for i in range(1, count + 1):
        digest = hashlib.sha256()
        with open(os.path.join(folder, f"p{i:04d}.jpg"), "wb") as out:
            left = size
            first = True
            while left > 0:
                part = min(left, CHUNK)
                data = os.urandom(part)
                if first:
                    data = JPEG_START[:part] + data[len(JPEG_START):]
                    first = False
                out.write(data)
                digest.update(data)
                left -= part
        served[(size, digest.hexdigest())] += 1
    return served


def file_key(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        while data := f.read(CHUNK):
            digest.update(data)
    return os.path.getsize(path), digest.hexdigest()


def check_tree(folder, served, side_files=()):
    """Returns None when folder (recursively) holds exactly the served pictures, each once,
    plus only files named in side_files; otherwise what is wrong, in a few words."""
    found = collections.Counter()
    unexpected = []
    for root, _, names in os.walk(folder):
        for name in names:
            key = file_key(os.path.join(root, name))
            if key in served:
                found[key] += 1
            elif name not in side_files:
                unexpected.append(os.path.relpath(os.path.join(root, name), folder))
    problems = []
    missing = sum((served - found).values())
    if missing:
        problems.append(f"{missing} of {sum(served.values())} pictures missing or damaged")
    extra = sum((found - served).values())
    if extra:
        problems.append(f"{extra} pictures stored twice")
    if unexpected:
        shown = ", ".join(sorted(unexpected)[:3])
        problems.append(f"{len(unexpected)} other files ({shown}{', ...' if len(unexpected) > 3 else ''})")
    return "; ".join(problems) or None

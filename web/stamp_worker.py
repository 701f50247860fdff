#!/usr/bin/env python3
"""Writes the service worker of the site: its files (every file of the site but the worker itself,
settings.json, which the page reads fresh, and the brotli and gzip copies, which the server
sends in place of their originals), each with the SHA-256 of its contents, and a version made from them all.

usage: stamp_worker.py TEMPLATE SITE_DIR
"""
import hashlib
import json
import pathlib
import sys

template, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
               if p.is_file() and p.name not in ("sw.js", "settings.json") and p.suffix not in (".br", ".gz"))
digests = {name: hashlib.sha256((site / name).read_bytes()).hexdigest() for name in files}
digests = {"./": digests["index.html"], **digests}
version = hashlib.sha256("".join(n + "\0" + d for n, d in digests.items()).encode()).hexdigest()[:16]
listed = ", ".join(f"{json.dumps(name)}: {json.dumps(digest)}" for name, digest in digests.items())
worker = template.read_text(encoding="utf-8")
worker = worker.replace("@SITE_VERSION@", version).replace("@SITE_FILES@", listed)
(site / "sw.js").write_text(worker, encoding="utf-8")

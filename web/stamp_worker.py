#!/usr/bin/env python3
"""Writes the service worker of the site: its file list (every file of the site but the worker
itself, settings.json, which the page reads fresh, and the gzip copies, which the server sends in
place of their originals) and a version made from their contents.

usage: stamp_worker.py TEMPLATE SITE_DIR
"""
import hashlib
import json
import pathlib
import sys

template, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
               if p.is_file() and p.name not in ("sw.js", "settings.json") and p.suffix != ".gz")
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + (site / name).read_bytes())
listed = ", ".join(json.dumps(name) for name in ["./"] + files)
worker = template.read_text(encoding="utf-8")
worker = worker.replace("@SITE_VERSION@", digest.hexdigest()[:16]).replace("@SITE_FILES@", listed)
(site / "sw.js").write_text(worker, encoding="utf-8")

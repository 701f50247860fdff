#!/usr/bin/env python3
"""Writes every character the application can show, for subsetting its fonts: the texts of the
packaged resources (languages, layouts, catalogue) and the printable Latin-1 and Latin
Extended-A ranges, which cover satellite names and the four languages.

usage: font_text.py RESOURCES_DIR OUT_FILE
"""
import pathlib
import sys

resources, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
characters = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x180)}
for pattern in ("Language/*.xml", "layouts/*.xml", "satellites.txt"):
    for path in sorted(resources.glob(pattern)):
        characters |= set(path.read_text(encoding="utf-8"))
characters -= {"\n", "\r", "\t"}
text = "".join(sorted(characters))
if not out.exists() or out.read_text(encoding="utf-8") != text:
    out.write_text(text, encoding="utf-8")

#!/usr/bin/env python3
"""backports-sources.py CODENAME [OWN_FILE]: prints apt sources (deb822) for CODENAME-backports,
made from the machine's own sources for CODENAME: the same URIs, components and keyring, so that
the backports come from whatever mirror the machine already uses. Prints nothing when the machine
has no source for CODENAME, or when it has CODENAME-backports already (OWN_FILE, the file this
output is written to, is not counted)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apt_sources import machine_entries  # noqa: E402


def main():
    codename = sys.argv[1]
    own_file = sys.argv[2] if len(sys.argv) > 2 else ""
    entries = list(machine_entries(own_file))
    if any(codename + "-backports" in e["suites"] for e in entries):
        return
    stanzas, seen = [], set()
    for e in entries:
        if codename not in e["suites"] or not e["uris"]:
            continue
        key = (tuple(e["uris"]), e["signed-by"])
        if key in seen:
            continue
        seen.add(key)
        lines = ["Types: deb", "URIs: " + " ".join(e["uris"]), "Suites: %s-backports" % codename,
                 "Components: " + (" ".join(e["components"]) or "main")]
        if e["signed-by"]:
            signed = e["signed-by"].split("\n")
            lines.append("Signed-By: " + signed[0])
            lines.extend(" " + part for part in signed[1:])
        stanzas.append("\n".join(lines))
    if stanzas:
        print("\n\n".join(stanzas))


main()

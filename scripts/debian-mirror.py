#!/usr/bin/env python3
"""debian-mirror.py: prints the address of the Debian archive that this machine's apt sources use
for its own release's main component (not the security archive), so that a root of another Debian
release can be made from the same mirror. Prints nothing and exits 1 where the sources name none."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apt_sources import machine_entries  # noqa: E402


def main():
    for entry in machine_entries(""):
        if not entry["uris"] or "main" not in (entry["components"] or ["main"]):
            continue
        if not any(suite and "-" not in suite and "/" not in suite for suite in entry["suites"]):
            continue  # bookworm-updates, bookworm-security, bookworm/updates
        print(entry["uris"][0].rstrip("/"))
        return 0
    return 1


sys.exit(main())

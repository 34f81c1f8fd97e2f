#!/usr/bin/env python3
"""backports-sources.py CODENAME [OWN_FILE]: prints apt sources (deb822) for CODENAME-backports,
made from the machine's own sources for CODENAME: the same URIs, components and keyring, so that
the backports come from whatever mirror the machine already uses. Prints nothing when the machine
has no source for CODENAME, or when it has CODENAME-backports already (OWN_FILE, the file this
output is written to, is not counted)."""
import glob
import os
import sys


def one_line_entries(path):
    """Entries of a sources.list file: 'deb [options] uri suite component...'."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words or words[0] != "deb":
                continue
            words = words[1:]
            options = {}
            if words and words[0].startswith("["):
                text = []
                while words:
                    word = words.pop(0)
                    text.append(word)
                    if word.endswith("]"):
                        break
                for option in " ".join(text).strip("[]").split():
                    key, _, value = option.partition("=")
                    options[key.lower()] = value
            if len(words) < 2:
                continue
            yield {"uris": [words[0]], "suites": [words[1]], "components": words[2:],
                   "signed-by": options.get("signed-by", "")}


def deb822_entries(path):
    """Stanzas of a .sources file, with continuation lines and comments."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for stanza in text.split("\n\n"):
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line.strip()
                continue
            key, sep, value = line.partition(":")
            if not sep:
                key = None
                continue
            key = key.strip().lower()
            fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        if fields.get("enabled", "yes").lower() == "no":
            continue
        yield {"uris": fields.get("uris", "").split(), "suites": fields.get("suites", "").split(),
               "components": fields.get("components", "").split(),
               "signed-by": fields.get("signed-by", "")}


def machine_entries(own_file):
    etc = os.environ.get("CORVANTIS_APT_ETC", "/etc/apt")  # another folder, for trying it out
    files = [etc + "/sources.list"] + sorted(glob.glob(etc + "/sources.list.d/*"))
    for path in files:
        if not os.path.isfile(path) or (own_file and os.path.abspath(path) == os.path.abspath(own_file)):
            continue
        if path.endswith(".list"):
            yield from one_line_entries(path)
        elif path.endswith(".sources"):
            yield from deb822_entries(path)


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

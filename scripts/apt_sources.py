"""apt_sources: the machine's own apt sources (one-line .list files and deb822 .sources files),
read as entries of URIs, suites, components and keyring, for scripts that must use the mirror the
machine already uses and name no host of their own."""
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

#!/usr/bin/env python3
"""make-notices.py MINGW_COPYRIGHT GCC_COPYRIGHT OUTPUT

Writes the notices of the run-time code that the static link puts into corvantis.scr, taken from
the Debian copyright files of the toolchain that built it:
- mingw-w64's C run-time (mingw-w64-crt) and winpthreads: every stanza of the machine-readable
  copyright file that covers their sources (test programs left out), with the licence texts they
  name;
- GCC's run-time libraries (libgcc, libstdc++): GPL 3 with the GCC Runtime Library Exception, whose
  text is copied.
"""
import re
import sys


def paragraphs(text):
    return [p for p in re.split(r"\n\s*\n", text) if p.strip()]


def field(paragraph, name):
    """The value of a field (its first line and continuation lines), or None."""
    lines = paragraph.split("\n")
    for i, line in enumerate(lines):
        if line.startswith(name + ":"):
            value = [line[len(name) + 1:].strip()]
            for more in lines[i + 1:]:
                if more.startswith((" ", "\t")):
                    value.append(more.strip())
                else:
                    break
            return value
    return None


LINKED = ("mingw-w64-crt/", "mingw-w64-libraries/winpthreads/")
NOT_LINKED = ("tests", "testcases")


def linked_stanza(files):
    patterns = " ".join(files).split()
    for pattern in patterns:
        if pattern == "*":
            return True
        if pattern.startswith(LINKED) and not any(part in pattern for part in NOT_LINKED):
            return True
    return False


def mingw_notices(text):
    stanzas, licences = [], {}
    for p in paragraphs(text):
        files = field(p, "Files")
        licence = field(p, "License")
        if files is not None:
            if linked_stanza(files):
                stanzas.append(p)
        elif licence is not None and field(p, "Format") is None:
            licences[licence[0].split()[0]] = p
    named = []
    for s in stanzas:
        name = field(s, "License")[0]
        # A stanza that carries its licence text inline needs no separate paragraph.
        inline = len(field(s, "License")) > 1
        for single in re.split(r"\s+(?:and|or)\s+", name):
            if not inline and single in licences and single not in named:
                named.append(single)
    out = ["mingw-w64 run-time (mingw-w64-crt) and winpthreads", "=" * 50, ""]
    out += [s.strip() + "\n" for s in stanzas]
    out += [licences[n].strip() + "\n" for n in named]
    return "\n".join(out)


def gcc_notices(text):
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("requirements of the license of GCC.", start) + len("requirements of the license of GCC.")
    intro = (
        "GCC run-time libraries (libgcc, libstdc++)\n"
        "==========================================\n\n"
        "libgcc and libstdc++ are Copyright (C) Free Software Foundation, Inc., licensed under the\n"
        "GNU General Public License, version 3 or later, with version 3.1 of the GCC Runtime Library\n"
        "Exception, which allows them to be combined with independent code and distributed under\n"
        "terms of one's choice:\n\n"
    )
    return intro + text[start:end] + "\n"


def main():
    mingw, gcc, output = sys.argv[1:4]
    with open(mingw, encoding="utf-8") as f:
        mingw_text = f.read()
    with open(gcc, encoding="utf-8") as f:
        gcc_text = f.read()
    header = (
        "Notices of the code built into corvantis.scr\n"
        "============================================\n\n"
        "corvantis.scr carries its C and C++ run-time inside it (it is linked statically, so that it\n"
        "needs no DLL beside it). That run-time is the work of others, under the licences below.\n"
        "The saver's own code is under the MIT License (LICENSE.txt).\n\n\n"
    )
    # Windows line ends: the file is read on Windows, also in Notepad.
    with open(output, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(header + mingw_notices(mingw_text) + "\n\n" + gcc_notices(gcc_text))


if __name__ == "__main__":
    main()

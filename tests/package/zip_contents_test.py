#!/usr/bin/env python3
"""zip_contents_test.py BUILD_DIR VERSION OBJDUMP: the zip that cpack makes from the Windows build
holds, in a folder of its own name, corvantis.scr (the file that the setup program carries, without
debug information) and three plain-text files with Windows line ends: the readme for Windows users,
the licence and the notices of the run-time built into the .scr."""
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

build, version, objdump = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
failures = []


def check(condition, message):
    print(("ok: " if condition else "FAIL: ") + message)
    if not condition:
        failures.append(message)


with tempfile.TemporaryDirectory() as work:
    subprocess.run(["cpack", "--config", str(build / "CPackConfig.cmake"), "-G", "ZIP", "-B", work],
                   check=True, stdout=subprocess.DEVNULL)
    name = f"corvantis-{version}-win32"
    path = Path(work) / f"{name}.zip"
    check(path.is_file(), f"cpack made {path.name}")
    with zipfile.ZipFile(path) as z:
        names = sorted(z.namelist())
        expected = sorted(f"{name}/{f}" for f in ("corvantis.scr", "README.txt", "LICENSE.txt", "NOTICES.txt"))
        check(names == expected, f"the zip holds {expected} (it holds {names})")
        if names == expected:
            saver = z.read(f"{name}/corvantis.scr")
            staged = build / "release-files" / "corvantis.scr"
            check(saver == staged.read_bytes(), "its corvantis.scr is the one the setup program carries")
            scr = Path(work) / "corvantis.scr"
            scr.write_bytes(saver)
            sections = subprocess.run([objdump, "-h", str(scr)], capture_output=True, text=True).stdout
            check(".text" in sections and ".debug" not in sections, "corvantis.scr has no debug information")
            texts = {f: z.read(f"{name}/{f}").decode("utf-8") for f in ("README.txt", "LICENSE.txt", "NOTICES.txt")}
            for f, text in texts.items():
                check(text.count("\n") > 0 and text.count("\n") == text.count("\r\n"), f"{f} has Windows line ends")
            readme = texts["README.txt"]
            check(f"corvantis-{version}-setup.exe" in readme and 'right-click' in readme.lower(),
                  "README.txt names the setup program and the right-click install")
            check("CorvantisZireRE.ini" in readme, "README.txt says where the settings stay")
            check(texts["LICENSE.txt"].startswith("MIT License"), "LICENSE.txt is the MIT licence")
            notices = texts["NOTICES.txt"]
            check("winpthreads" in notices and "ZPL-2.1" in notices and "GCC RUNTIME LIBRARY EXCEPTION" in notices,
                  "NOTICES.txt holds the mingw-w64 run-time, winpthreads and GCC run-time notices")

print(f"{0 if failures else 1} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)

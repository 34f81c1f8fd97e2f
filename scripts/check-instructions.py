#!/usr/bin/env python3
"""check-instructions.py OBJDUMP IMAGE: disassembles the code sections of IMAGE and fails (exit 1)
when any MMX, SSE or SSE2 instruction (or a later extension of them) appears: every instruction
that names an mm, xmm, ymm or zmm register, and the few of those extensions that name none
(state, fence, cache and prefetch instructions). Windows 95 never enables the SSE state and the
processors of its time have no SSE2, so such an instruction would fault there, guarded or not.
Prints the count per mnemonic and the first places found."""
import re
import subprocess
import sys

VECTOR_REGISTER = re.compile(r"%[xyz]?mm\d+\b")
# Extensions' instructions without a vector register operand. (objdump shows "rep bsf" as tzcnt
# and "rep nop" as pause; both run as before on every x86, so they are not listed.)
NO_REGISTER_MNEMONICS = {
    "emms", "femms", "ldmxcsr", "stmxcsr", "vldmxcsr", "vstmxcsr", "sfence", "lfence", "mfence",
    "clflush", "clflushopt", "movnti", "prefetchnta", "prefetcht0", "prefetcht1", "prefetcht2",
    "prefetchw", "fisttp", "fisttps", "fisttpl", "fisttpll", "monitor", "mwait",
}


def main():
    objdump, image = sys.argv[1], sys.argv[2]
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", image], check=True,
                             capture_output=True, text=True).stdout
    counts, places, instructions = {}, [], 0
    for line in listing.splitlines():
        parts = line.split("\t")
        if len(parts) < 2 or not parts[0].strip().endswith(":"):
            continue
        text = parts[1].strip()
        if not text or text.startswith("(bad)") or text.startswith(".byte"):
            continue
        instructions += 1
        words = text.split()
        mnemonic = words[0]
        if mnemonic in ("rep", "repz", "repnz", "lock", "data16", "addr16") and len(words) > 1:
            mnemonic = words[1]
        if VECTOR_REGISTER.search(text) or mnemonic in NO_REGISTER_MNEMONICS:
            counts[mnemonic] = counts.get(mnemonic, 0) + 1
            if len(places) < 10:
                places.append(line.strip())
    found = sum(counts.values())
    print("%s: %d instructions disassembled, %d MMX/SSE/SSE2 instructions" % (image, instructions, found))
    if instructions == 0:
        print("nothing was disassembled")
        return 1
    for mnemonic, count in sorted(counts.items(), key=lambda item: -item[1]):
        print("  %6d %s" % (count, mnemonic))
    for place in places:
        print("  at " + place)
    return 1 if found else 0


sys.exit(main())

# Sourced by the Wine scripts: the settings every Wine process of the project runs with.
export WINEARCH=win32
# The architecture of a project prefix by its name: those whose name ends in 64 are 64-bit
# (WINEARCH=win64, with the 32-bit programs in SysWOW64); the rest are 32-bit.
wine_arch_of() { case $1 in *64) echo win64 ;; *) echo win32 ;; esac; }
export WINEDEBUG=-all
# No debugger on a fault (UnhandledExceptionFilter then returns EXCEPTION_EXECUTE_HANDLER), no
# Mono or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml=;winemenubuilder.exe=d${CORVANTIS_EXTRA_DLLOVERRIDES:+;$CORVANTIS_EXTRA_DLLOVERRIDES}"

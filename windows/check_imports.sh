#!/bin/sh
# check_imports.sh OBJDUMP PROGRAM.exe... - fails when a program of the
# Windows build needs a DLL that is not part of Windows: such a build would
# not start on a user's machine, however well it runs here.
#
# The DLLs every Windows has and the programs may use: the kernel, the
# window manager, GDI, OpenGL and GLU, the multimedia library (timer and
# waveOut), and the C runtime. Everything else (libstdc++, libgcc,
# libwinpthread) must be linked in.
set -eu
objdump=$1
shift
allowed="kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll winmm.dll msvcrt.dll"
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' |
         tr 'A-Z' 'a-z' | sort -u)
  if [ -z "$dlls" ]; then
    echo "imports: $program: no import table read" >&2
    status=1
    continue
  fi
  for dll in $dlls; do
    case " $allowed " in
      *" $dll "*) ;;
      *) echo "imports: $(basename "$program") needs $dll, which Windows does not have" >&2
         status=1 ;;
    esac
  done
  [ $status -ne 0 ] || echo "imports: $(basename "$program"): $(echo $dlls)"
done
exit $status

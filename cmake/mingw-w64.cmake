# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# builds the engine and the Windows demo only. Everything is linked
# statically, so that the .exe needs no DLL besides Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZOOT_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZOOT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOOT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOOT_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOOT_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's hardening, where the compiler and the PE linker support it: the
# stack protector and source fortification (both from libssp, linked
# statically), address-space randomisation with 64-bit addresses (a
# relocatable image), no executable data. Stack-clash protection, RELRO and
# bind-now have no PE counterpart.
set(CMAKE_C_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
# No link time in the header: this ld still writes one unless SOURCE_DATE_EPOCH
# is set as well (scripts/package sets it), so that the same sources built in
# the same folder give the same .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase,--nxcompat,--high-entropy-va,--no-insert-timestamp")

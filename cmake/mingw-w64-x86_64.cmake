# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads),
# run under Wine. tools/run-tests-windows.sh configures build-win/ with it:
#   cmake -S . -B build-win -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZV_WITH_QT=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(zv_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zv_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zv_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zv_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${zv_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread linked into each program, so that the
# .exe files run with no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest and gtest_discover_tests run the programs through Wine.
find_program(ZV_WINE NAMES wine wine64 NO_CMAKE_FIND_ROOT_PATH)
if(ZV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZV_WINE})
endif()

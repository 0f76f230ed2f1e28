#!/usr/bin/env bash
# The Windows build of everything that needs no Qt (data/, zaverovod-dbf,
# zaverovod-demo and their tests), cross-compiled with MinGW-w64 into
# build-win/ and run under Wine. Installs what is missing (Debian, as root),
# like tools/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64)
bash "$(dirname "$0")/instala-pacotes.sh" "${packages[@]}"

build=build-win
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DZV_WITH_QT=OFF -DZV_BUILD_BENCH=OFF -DZV_GTEST_SOURCE_DIR=/usr/src/googletest \
  "${launcher[@]}"
cmake --build "$build" -j "$(nproc)"

# A Wine prefix of this build's own, made once; no display is needed (the
# tests are console programs) and Wine's own messages are silenced.
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
# A test that fails is run once more: one fixture listing failed once in
# 0.01 s under Wine in a full CI run and passed on every run since, which
# points at Wine starting the process rather than at the test. A test
# that fails twice fails the run.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2
wineserver -k || true

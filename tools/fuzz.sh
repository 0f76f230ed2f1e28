#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -fsanitize=fuzzer,address,undefined)
# into build-fuzz/ and runs them.
#
#   bash tools/fuzz.sh                  every target, 120 seconds each
#   bash tools/fuzz.sh cdx 600          one target for ten minutes
#   ZV_FUZZ_MERGE=1 bash tools/fuzz.sh sql 300
#                                       afterwards, replaces the kept corpus
#                                       tests/fuzz/corpus/sql by a minimal
#                                       set of inputs reaching every edge reached
#
# Targets: dbf cdx expr tabela sql ini linha_comando extenso (tests/fuzz/).
# One target runs at a time on one core. The corpus a run grows goes to
# build-fuzz/corpus/<target>/ (the kept corpus in tests/fuzz/corpus/ seeds
# it and is not changed without ZV_FUZZ_MERGE); a crash is written to
# build-fuzz/crashes/<target>/ and ends the script with an error. A crash
# that was fixed goes into tests/fuzz/corpus/<target>/ under a name
# starting with "regressao-", which the minimising merge never drops.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

all=(dbf cdx expr tabela sql ini linha_comando extenso)
if [ $# -ge 1 ] && [ "$1" != all ]; then targets=("$1"); else targets=("${all[@]}"); fi
seconds="${2:-120}"
dir="${ZV_FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${ZV_JOBS:-$(nproc)}"

bash tools/install-deps.sh
# clang and its runtime (libFuzzer, the sanitizers) only for this build.
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  echo "Instalando: clang libclang-rt-14-dev"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=Debug -DZV_FUZZ=ON -DZV_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
cmake --build "$dir" -j "$jobs" "${build_targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
# The targets write each input to files in a scratch folder of their own
# under TMPDIR; a fuzzer that ends on a crash or a time limit leaves it
# behind, so they get a TMPDIR inside the build folder, emptied after each.
mkdir -p "$dir/tmp"
export TMPDIR="$(cd "$dir/tmp" && pwd)"

for t in "${targets[@]}"; do
  case "$t" in
    dbf) max_len=16384 ;;
    cdx|tabela) max_len=32768 ;;
    *) max_len=4096 ;;
  esac
  kept="tests/fuzz/corpus/$t"
  grown="$dir/corpus/$t"
  mkdir -p "$grown" "$dir/crashes/$t" "$kept"
  echo "== $t: $seconds s"
  "$dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -jobs=1 -workers=1 -timeout=10 \
      -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$dir/crashes/$t/" "$grown" "$kept" || { rm -rf "$TMPDIR"/zv-fuzz-*; exit 1; }
  rm -rf "$TMPDIR"/zv-fuzz-*
  if [ "${ZV_FUZZ_MERGE:-0}" = 1 ]; then
    fresh="$dir/merge/$t"
    rm -rf "$fresh"
    mkdir -p "$fresh"
    "$dir/tests/fuzz/fuzz_$t" -merge=1 -use_counters=0 -max_len="$max_len" "$fresh" "$kept" "$grown"
    find "$kept" -maxdepth 1 -type f ! -name 'regressao-*' -delete
    cp "$fresh"/* "$kept"/
    echo "corpus $kept: $(ls "$kept" | wc -l) entradas"
  fi
done

#!/usr/bin/env bash
# Installs what is missing, builds, writes the demo company and lists its
# RPS with their totals; then prints RPS 1 of the demo company: to a PDF in
# out/pdf when there is no display, in the program's preview otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
# The program reasons in Windows paths: drive D: is out/d here, and the demo
# company is D:\SIS\FIRMA1\.
export ZAVEROVOD_DRIVE_D="$PWD/out/d"
export ZAVEROVOD_PROGRAMA='D:\SIS\VUZUZORIR.exe'
demo=out/d/SIS/FIRMA1
rm -rf out/d out/pdf
mkdir -p out/d/SIS
build/tools/demo/zaverovod-demo "$demo"
build/tools/zaverovod-dbf rps "$demo"
if [ -z "${DISPLAY:-}" ]; then
  build/app/zaverovod --saida-pdf out/pdf '\SIS\FIRMA1\' 1
  echo "RPS 1 impresso em: $(ls out/pdf/*.pdf)"
else
  build/app/zaverovod '\SIS\FIRMA1\' 1
fi

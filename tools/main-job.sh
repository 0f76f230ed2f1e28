#!/usr/bin/env bash
# Installs what is missing, builds, writes the demo company into out/demo
# and lists its RPS with their totals.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
demo=out/demo
rm -rf "$demo"
build/tools/demo/zaverovod-demo "$demo"
build/tools/zaverovod-dbf rps "$demo"

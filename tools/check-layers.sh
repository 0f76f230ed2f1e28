#!/usr/bin/env bash
# Lists every #include that points from a lower layer to a higher one and
# fails when there is any. Layers, lowest first (docs/ARCHITECTURE.md):
#   data/  <  dialogs/  <  sessao/  <  printing/, rps/  <  tools/  <  app/
# A folder may include its own layer and the ones below it. tools/ may use
# the RPS logic (the reliability worker) but not the program's windows.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    data) echo 0 ;;
    dialogs) echo 1 ;;
    sessao) echo 2 ;;
    printing|rps) echo 3 ;;
    tools) echo 4 ;;
    app) echo 5 ;;
    *) echo "" ;;
  esac
}

bad=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' <<<"${rest#*:}")
  from=$(rank "${file%%/*}")
  to=$(rank "$target")
  [ -n "$from" ] && [ -n "$to" ] || continue
  if [ "$to" -gt "$from" ]; then
    echo "$file:$line: ${file%%/*}/ inclui ${target}/ (camada acima): ${rest#*:}"
    bad=1
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
           data dialogs sessao printing rps tools app)
if [ "$bad" -ne 0 ]; then
  echo "Há inclusões de uma camada inferior para uma superior." >&2
  exit 1
fi
echo "Nenhuma inclusão aponta para cima."

#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Runs as root on a fresh Debian machine; does nothing when all are there.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgtest-dev googletest
          fonts-liberation poppler-utils xvfb xauth libsqlite3-dev
          cups cups-client)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

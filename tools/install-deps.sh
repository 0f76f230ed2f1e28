#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Runs as root on a fresh Debian machine; does nothing when all are there.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgtest-dev googletest
          fonts-liberation poppler-utils xvfb xauth libsqlite3-dev
          cups cups-client qt6-translations-l10n locales)
bash "$(dirname "$0")/instala-pacotes.sh" "${packages[@]}"
# The window tests run under pt_BR.UTF-8 as well as the C locale.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
  echo "Gerando o local pt_BR.UTF-8"
  sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

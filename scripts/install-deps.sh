#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [test]   ("test" adds the test-only tools)
set -euo pipefail

packages=(cmake ninja-build g++ ccache libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libgl-dev
          # Greek text and mathematical symbols on a machine with no fonts yet.
          fontconfig fonts-dejavu-core fonts-noto-core)
if [ "${1:-}" = "test" ]; then
  # The sanitizer and fuzzer runtimes, the format check, and an X server
  # for the tests that start the real window; poppler renders printed PDFs;
  # the web-page export is loaded in a headless Chromium.
  packages+=(clang libclang-rt-14-dev clang-format xvfb xauth poppler-utils chromium)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

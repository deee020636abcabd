#!/usr/bin/env bash
# Installs the Debian packages Kestrune needs, only those that are missing,
# so a machine that already has them never touches the network.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libgtk-3-dev libsdl2-dev
  libsndfile1-dev libebur128-dev libsoxr-dev nlohmann-json3-dev
  libglib2.0-dev libx11-dev libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth x11-utils imagemagick xdotool openbox
  fonts-dejavu-core fonts-ipafont-gothic
  desktop-file-utils appstream shared-mime-info libxml2-utils man-db bash-completion dpkg-dev
  debootstrap lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"

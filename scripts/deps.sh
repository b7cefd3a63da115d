#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when
# any is missing: one apt-get update, one apt-get install. Quick when all is there.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  qt6-base-dev libpng-dev libjpeg-dev libzip-dev libx11-dev libxext-dev libxtst-dev libxss-dev
  libgtest-dev libgmock-dev libbenchmark-dev libwebp-dev
  xvfb xdotool x11-utils fonts-liberation2 mame xscreensaver lintian
  mate-screensaver dbus-daemon dconf-service xserver-xephyr
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

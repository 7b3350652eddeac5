#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need that are not installed yet.
set -euo pipefail

packages=(
  build-essential clang-16 libclang-rt-16-dev cmake ninja-build ccache mold pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libplist-dev libxml2-dev zlib1g-dev libsqlite3-dev nlohmann-json3-dev
  libssl-dev libcurl4-openssl-dev libcpp-httplib-dev
  libcairo2-dev libpango1.0-dev fonts-liberation2 fonts-noto-cjk fonts-noto-color-emoji
  libpng-dev libjpeg62-turbo-dev libgif-dev libexif-dev libqrencode-dev libzxing-dev duktape-dev
  libpoppler-cpp-dev libavformat-dev libavcodec-dev libswscale-dev libyuv-dev
  libupnp-dev gmediarender rygel rygel-playbin dbus-daemon gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  util-linux iproute2
  python3-vobject ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

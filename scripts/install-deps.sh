#!/usr/bin/env bash
# Installs the Debian packages Plover builds, runs and tests with; only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6test6 qtkeychain-qt6-dev libsecret-1-0
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libcurl4-openssl-dev libjpeg-dev libturbojpeg0-dev libpng-dev zlib1g-dev libsqlite3-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev
  fonts-dejavu-core xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  at-spi2-core python3-pyatspi xdotool imagemagick x11-utils
  gpsbabel libxml2-utils
  python3-gammu
  libmosquitto-dev mosquitto mosquitto-clients openssl
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Plover needs these Debian packages, which are not installed yet:"
echo "  ${missing[*]}"
echo "Installing them with apt-get${sudo:+ (through sudo, which may ask for your password)}..."
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"

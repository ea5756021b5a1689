#!/bin/sh
# Installs what building and testing Hoardwell needs on Debian 12, as root or through sudo.
set -eu
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update
$as_root apt-get install -y --no-install-recommends \
    g++ make cmake libgtest-dev libgmock-dev libbenchmark-dev clang-format \
    libcli11-dev nlohmann-json3-dev desktop-file-utils appstream \
    qt6-base-dev qt6-svg-dev libqt6svg6 fonts-dejavu-core \
    clang libclang-rt-14-dev \
    xvfb openbox xdotool x11-utils x11-apps \
    dpkg-dev lintian \
    at-spi2-core dbus-x11 python3-pyatspi
# Two locales that group digits differently ("2,088,959", "2.088.959"), for the tests of
# counts as the user's locale writes them.
$as_root apt-get install -y --no-install-recommends locales
$as_root localedef -i en_US -c -f UTF-8 en_US.UTF-8
$as_root localedef -i de_DE -c -f UTF-8 de_DE.UTF-8

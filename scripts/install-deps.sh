#!/bin/bash
# Installs the Debian 12 packages needed to build, test and demonstrate the
# package, and any further packages named as arguments. Does nothing when they
# are all present already. Run as root.
#   install-deps.sh [PACKAGE]...
set -euo pipefail

packages=(
    # Build
    cmake make g++ pkg-config clang libclang-rt-14-dev
    qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools
    libcups2-dev libcupsimage2-dev libusb-1.0-0-dev libjbig-dev
    libqrencode-dev libjpeg-dev libpng-dev zlib1g-dev libsane-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # PPDs
    cups-ppdc
    # The Printer Application
    libpappl-dev
    # Printing through a real scheduler
    cups cups-client cups-daemon cups-filters ghostscript poppler-utils
    # Reading the queue's attributes (ipptool)
    cups-ipp-utils
    # Checking what the printer received, and the printer's other services
    jbigkit-bin netpbm imagemagick zbar-tools qrencode openssl snmpd snmp
    # Scanning through SANE (scanimage)
    sane-utils
    # Host names with several addresses in the network tests
    libnss-wrapper
    # Desktop tool tests
    xvfb xauth fonts-dejavu-core fonts-wqy-microhei
    # Used by the scripts themselves
    util-linux procps iproute2 file
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

if [ "$(id -u)" != 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}; run this script as root" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt run to finish rather than fail on its lock.
apt_options=(-o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0 -q)
# Installing cups or snmpd would start the system's daemons; they are not
# needed (the scripts run a private scheduler) and a system snmpd would hold
# the SNMP port the tests give to their own agent. policy-rc.d keeps them
# stopped during the installation, unless the machine has its own policy.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' > "$policy"
    chmod 0755 "$policy"
    trap 'rm -f "$policy"' EXIT
fi

apt-get "${apt_options[@]}" update
apt-get "${apt_options[@]}" install -y --no-install-recommends "${packages[@]}"

#!/bin/bash
# Installs what building and checking the Debian packages needs besides the
# project's own build dependencies: dpkg-buildpackage, debhelper, lintian,
# udevadm and the desktop file and AppStream checkers. Does nothing when all
# are present. Run as root.
set -euo pipefail

bash "$(dirname "${BASH_SOURCE[0]}")/install-deps.sh" dpkg-dev debhelper lintian udev desktop-file-utils appstream

#!/usr/bin/env bash
# Installs what is missing, builds and starts the app; arguments go to the app.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_packages "${APP_PACKAGES[@]}"
build "$BUILD_DIR"
exec "$BUILD_DIR/quennet" "$@"

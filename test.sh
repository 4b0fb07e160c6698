#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, with a real
# unlocked gnome-keyring on a private D-Bus session for the secure storage.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_packages "${APP_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
install_npm "$ROOT"/tests/*/ "$ROOT"/tools/*/
build "$BUILD_DIR" -DQUENNET_WERROR=ON
# The position engine again under AddressSanitizer and UBSan.
build "$ROOT/build-asan" -DQUENNET_ENGINE_ONLY=ON -DQUENNET_SANITIZE=ON

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs="$(nproc)"

echo "== sanitizer build: engine tests"
(cd "$ROOT/build-asan" && ctest --output-on-failure -j "$jobs")

echo "== all tests"
dbus-run-session -- bash -c '
  set -euo pipefail
  export XDG_RUNTIME_DIR="$(mktemp -d)"
  export HOME="$(mktemp -d)"
  eval "$(printf "quennet-test" | gnome-keyring-daemon --unlock --components=secrets)"
  cd "$0" && ctest --output-on-failure -j "$1"
' "$BUILD_DIR" "$jobs"

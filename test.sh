#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, with a real
# unlocked gnome-keyring on a private D-Bus session for the secure storage.
# The position engine's tests run again under AddressSanitizer and UBSan,
# beside the main run; their output follows it, and either failing fails.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
install_packages "${APP_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
install_npm "$ROOT"/tests/*/ "$ROOT"/tools/*/
build "$BUILD_DIR" -DQUENNET_WERROR=ON
build "$ROOT/build-asan" -DQUENNET_ENGINE_ONLY=ON -DQUENNET_SANITIZE=ON

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs="$(nproc)"

sanitizer_log="$(mktemp)"
trap 'rm -f "$sanitizer_log"' EXIT
(cd "$ROOT/build-asan" && ctest --output-on-failure -j "$jobs") >"$sanitizer_log" 2>&1 &
sanitizer_pid=$!

echo "== all tests (the sanitizer build's engine tests run beside them)"
main_status=0
dbus-run-session -- bash -c '
  set -euo pipefail
  export XDG_RUNTIME_DIR="$(mktemp -d)"
  export HOME="$(mktemp -d)"
  eval "$(printf "quennet-test" | gnome-keyring-daemon --unlock --components=secrets)"
  cd "$0" && ctest --output-on-failure -j "$1"
' "$BUILD_DIR" "$jobs" || main_status=$?

sanitizer_status=0
wait "$sanitizer_pid" || sanitizer_status=$?
echo "== sanitizer build: engine tests"
cat "$sanitizer_log"

if [ "$main_status" -ne 0 ] || [ "$sanitizer_status" -ne 0 ]; then
  echo "FAILED: all tests exit $main_status, sanitizer build exit $sanitizer_status" >&2
  exit 1
fi

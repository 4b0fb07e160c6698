# Shared by run.sh and test.sh: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

APP_PACKAGES=(
  cmake ninja-build g++ pkg-config python3
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-webengine-dev qt6-tools-dev
  libqt6sql6-sqlite libgl-dev qtkeychain-qt6-dev libquazip1-qt6-dev
  libgtest-dev libgmock-dev
  stockfish gnome-keyring dbus
  fonts-noto-mono fonts-noto-core fonts-noto-cjk
)
TEST_PACKAGES=(dbus-x11 libsecret-tools sqlite3 pgn-extract)
# Node may come from elsewhere than Debian (its npm then is part of nodejs).
command -v npm >/dev/null 2>&1 || TEST_PACKAGES+=(nodejs npm)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages; run as root or install them: $missing" >&2
    exit 1
  fi
  apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
}

# npm folders with a lock file, installed once (nothing is fetched at run time).
install_npm() {
  local dir
  for dir in "$@"; do
    [ -f "$dir/package-lock.json" ] || continue
    if [ ! -d "$dir/node_modules" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules" ]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) && touch "$dir/node_modules"
    fi
  done
}

build() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}

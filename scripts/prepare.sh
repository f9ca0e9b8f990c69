# Shared by ./run and ./test: installs the Debian packages the build needs and builds.
# Sourced, not run: the caller sets ZET_BUILD_DIR and ZET_BUILD_TYPE first.

ZET_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libudev-dev
  # Qt 6 for zettools; Qt Charts' CMake files need libqt6opengl6-dev, which its package does not pull in.
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev
  # Qt's own Turkish texts (qtbase_tr.qm) for its dialogs and buttons in Turkish mode.
  qt6-translations-l10n
  # Pictures of the windows without a desktop (--render-pages, xvfb-run); the keyboard test in a real
  # X server drives the window with xdotool under openbox and takes its screenshot with import.
  xvfb xauth fonts-dejavu-core openbox xdotool imagemagick
  # Reading PDFs back as text in the tests (pdftotext).
  poppler-utils
  # The manual pages (scdoc), and the Debian package: cpack finds its dependencies with dpkg-dev's
  # dpkg-shlibdeps and the programs among its files with file.
  scdoc dpkg-dev file
  # The fuzz targets (libFuzzer comes with clang); ccache speeds up their second tree.
  clang ccache
  # srec_cat writes the Intel HEX files the DI condition tests load, as technicians' tools make them.
  srecord
)

zet_missing_packages() {
  local pkg missing=()
  for pkg in "${ZET_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

zet_ensure_packages() {
  local missing
  missing=$(zet_missing_packages)
  [ -z "$missing" ] && return 0
  local line="apt-get install -y --no-install-recommends $missing"
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: $missing" >&2
    echo "Install them as root, then run this command again:" >&2
    echo "  sudo apt-get update && sudo $line" >&2
    exit 1
  fi
  echo "Installing: $missing" >&2
  # The package lists may be stale or absent on a fresh machine.
  apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $line >&2
}

# Configures the tree once (with the options given) and builds ZET_BUILD_TARGETS (an array of target
# names) when set, else everything.
zet_build() {
  if [ ! -f "$ZET_BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$ZET_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$ZET_BUILD_TYPE" "$@" >&2
  fi
  if [ -n "${ZET_BUILD_TARGETS+x}" ] && [ ${#ZET_BUILD_TARGETS[@]} -gt 0 ]; then
    cmake --build "$ZET_BUILD_DIR" --target "${ZET_BUILD_TARGETS[@]}" >&2
  else
    cmake --build "$ZET_BUILD_DIR" >&2
  fi
}

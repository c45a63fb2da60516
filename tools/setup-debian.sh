#!/usr/bin/env bash
# Installs what Snapfit needs on Debian 12, as root (or with sudo):
#   bash tools/setup-debian.sh          building and running (tools/run.sh)
#   bash tools/setup-debian.sh --test   also testing, fuzzing, benchmarks and
#                                       redrawing the pictures (tools/test.sh,
#                                       bench/*.sh, tools/make-pictures.sh)
# Idempotent: only missing packages are installed, and apt-get runs only when
# something is missing, so a second run costs a few dpkg queries.
set -euo pipefail

with_tests=0
for arg in "$@"; do
  case $arg in
    --test) with_tests=1 ;;
    *) echo "setup-debian: unknown argument $arg" >&2; exit 2 ;;
  esac
done

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  # libraries
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libgtk-3-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libssl-dev libarchive-dev
  # photos from outside: colour profiles, photo information, HEIC, PNG, WebP, TIFF
  liblcms2-dev libexiv2-dev libheif-dev libpng-dev libwebp-dev libtiff-dev
  # the viewer reads the browser engine's loading state (GObject) and decides
  # its responses and downloads (WebKitGTK)
  libglib2.0-dev libwebkit2gtk-4.0-dev
  # the browser engine's sandbox for the viewer's web content (namespaces and
  # a seccomp filter through bubblewrap; D-Bus through a filtering proxy)
  bubblewrap xdg-dbus-proxy
  # opening the home and product pages in the user's browser
  xdg-utils
  # fonts: "Arial" text and Japanese text
  fonts-liberation fonts-noto-cjk
)

test_packages=(
  # tests and benchmarks; the viewer's window tests look at windows through Xlib
  googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils libx11-dev
  # journeys run under a real window manager as well as bare Xvfb, on real
  # photographs (13 JPEGs of 2.5 to 20 megapixels in /usr/share/backgrounds)
  openbox lomiri-wallpapers-16.04
  # and in a Wayland session: GNOME's compositor nested in the journey's Xvfb,
  # with and without Xwayland (its session bus from dbus-run-session)
  mutter xwayland dbus
  imagemagick graphicsmagick libvips-tools python3 openssl curl
  # cjpeg and jpegtran: arithmetic-coded and restart-marker fuzz seeds
  libjpeg-turbo-progs time
  # photo fixtures: tags, HEIC and WebP encoders, colour profiles
  libimage-exiftool-perl libheif-examples webp liblcms2-utils icc-profiles-free libgs-common
  # clang for the fuzzers (libFuzzer and the sanitizer runtimes)
  clang libclang-rt-14-dev
  # the install test validates the menu entry; the picture script draws the
  # icon from its SVG
  desktop-file-utils librsvg2-bin
  # the package test builds the Debian package and checks it, its AppStream
  # metainfo and its man pages
  dpkg-dev lintian appstream man-db bash-completion
  # tests run in a Japanese and an English locale
  locales
  # the accessibility test reads the window's accessible tree over AT-SPI on a
  # private D-Bus session
  dbus at-spi2-core python3-pyatspi
)
if [ "$with_tests" = 1 ]; then packages+=("${test_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$with_tests" = 1 ] || exit 0

# Tests run in a Japanese and an English locale; both must exist.
need_locales=()
locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' || need_locales+=("ja_JP.UTF-8 UTF-8")
locale -a 2>/dev/null | grep -qix 'en_US.utf8' || need_locales+=("en_US.UTF-8 UTF-8")
if [ ${#need_locales[@]} -gt 0 ]; then
  for l in "${need_locales[@]}"; do
    grep -qx "$l" /etc/locale.gen 2>/dev/null || echo "$l" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi

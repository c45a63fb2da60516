#!/usr/bin/env bash
# Builds the Debian package of Snapfit: OUTDIR/snapfit_<version>_<arch>.deb.
#   bash tools/make-deb.sh OUTDIR                    Release build in build/deb
#   bash tools/make-deb.sh OUTDIR --build-dir DIR    package an existing build
# The programs go to /usr/lib/snapfit (marked as the package manager's, so
# the programs keep their state in each user's folders and the launcher
# installs no update there), quillmon-batch on /usr/bin, with the menu entry,
# the icons, the AppStream metainfo, the man pages and the bash completion.
# The version is the one the programs carry; Depends comes from the shared
# libraries the programs link (dpkg-shlibdeps) and what they run.
# Needs dpkg-dev (tools/setup-debian.sh --test installs it).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)

usage() { echo "usage: make-deb.sh OUTDIR [--build-dir DIR]" >&2; exit 2; }
[ $# -ge 1 ] || usage
out=$1
shift
build=""
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
    *) usage ;;
  esac
done
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "make-deb: $tool is missing (apt-get install dpkg-dev)" >&2; exit 1; }
done

if [ -z "$build" ]; then
  # Debian's hardening flags (fortified functions, read-only relocations
  # bound at start), taken when build/deb is first configured.
  build=$src/build/deb
  cd "$src"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    bash "$src/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DSNAPFIT_BUILD_TESTS=OFF
fi
build=$(cd "$build" && pwd)
[ -x "$build/bin/quillmon-batch" ] || { echo "make-deb: $build holds no built programs" >&2; exit 1; }

version=$("$build/bin/quillmon-batch" --version | awk '{print $2}')
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "make-deb: bad version '$version'" >&2; exit 1; }
arch=$(dpkg --print-architecture)
web_host=$(sed -n 's/^SNAPFIT_WEB_HOST:[A-Z]*=//p' "$build/CMakeCache.txt")
mkdir -p "$out"
out=$(cd "$out" && pwd)
deb=$out/snapfit_${version}_$arch.deb

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
umask 022

# The install rules as for any prefix, into the staging root.
env -u XDG_DATA_HOME DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
lib=$root/usr/lib/snapfit
[ -x "$lib/kicker" ] ||
  { echo "make-deb: the programs are not in /usr/lib/snapfit (build with the default SNAPFIT_PROGRAM_DIR)" >&2; exit 1; }
# dpkg keeps the list of files, and the desktop's caches are rebuilt by the
# triggers of their own packages: none of them is shipped.
rm -f "$lib/install-manifest.txt" "$root/usr/share/applications/mimeinfo.cache" \
  "$root/usr/share/icons/hicolor/icon-theme.cache"
# The marker that makes the programs treat the folder as the package
# manager's (paths/statefolder.h).
cat >"$lib/package-managed" <<'EOF'
This folder belongs to the package manager (dpkg): Snapfit keeps each user's
settings in ~/.config/snapfit/ and the photo list in ~/.local/state/snapfit/,
and its launcher installs no update here.
EOF
# A relative link, as Debian's policy asks within /usr.
ln -sfn ../lib/snapfit/quillmon-batch "$root/usr/bin/quillmon-batch"
for program in "$lib"/*; do
  [ -x "$program" ] || continue
  strip --remove-section=.comment --remove-section=.note "$program"
done
find "$root/usr/share/man" -type f -name '*.1' -exec gzip -9n {} +

doc=$root/usr/share/doc/snapfit
mkdir -p "$doc"
cat >"$doc/copyright" <<'EOF'
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Snapfit
Upstream-Contact: Brindlecove

Files: *
Copyright: 2026 Brindlecove
License: proprietary
 All rights reserved. Snapfit may be installed and used free of charge; it
 may not be changed or redistributed without the publisher's permission.
EOF
release_date=$(sed -n 's/^set(SNAPFIT_RELEASE_DATE \(.*\))$/\1/p' "$src/cmake/SnapfitDesktop.cmake")
{
  echo "snapfit ($version) stable; urgency=medium"
  echo
  echo "  * Snapfit $version."
  echo
  echo " -- Brindlecove <packages@snapfit.example>  $(date -u -R -d "$release_date 12:00")"
} | gzip -9n >"$doc/changelog.gz"

# Depends: the libraries the programs link, found by dpkg-shlibdeps (which
# wants a debian/control beside it), and the programs they start.
mkdir -p "$work/shlibs/debian"
printf 'Source: snapfit\n\nPackage: snapfit\nArchitecture: any\n' >"$work/shlibs/debian/control"
programs=()
for program in "$lib"/*; do
  if [ -x "$program" ] && [ -f "$program" ]; then programs+=("$program"); fi
done
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${programs[@]}" 2>"$work/shlibdeps.log") ||
  { cat "$work/shlibdeps.log" >&2; exit 1; }
shlibs=${shlibs#shlibs:Depends=}
# xdg-open opens the home and product pages; the fonts draw the "Arial"
# texts (Liberation Sans) and the Japanese ones; bubblewrap and
# xdg-dbus-proxy hold the viewer's web content in WebKit's sandbox.
depends="$shlibs, xdg-utils, fonts-liberation, bubblewrap, xdg-dbus-proxy"
[ -n "$shlibs" ] || { echo "make-deb: dpkg-shlibdeps found no libraries" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<EOF
Package: snapfit
Version: $version
Architecture: $arch
Maintainer: Brindlecove <packages@snapfit.example>
Installed-Size: $size
Depends: $depends
Recommends: fonts-noto-cjk
Section: graphics
Priority: optional
Homepage: https://$web_host/
Description: photo resizer: shrinks photographs into JPEG files in batches
 Snapfit shrinks photographs into JPEG files of a chosen size, for mail, the
 web or a phone: drop photos or whole folders onto its window, pick a target
 size and a file-size limit or a fixed quality, look at the real result and
 save resized copies into a folder, never overwriting a file.
 .
 It reads JPEG, HEIC/HEIF, PNG, WebP and TIFF photos. The command
 quillmon-batch resizes with the same engine from scripts. Every text exists
 in Japanese and English.
EOF
# The modes Debian expects, whatever the checkout's umask gave the sources.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -perm /111 -exec chmod 0755 {} +
find "$root" -type f ! -perm /111 -exec chmod 0644 {} +
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"

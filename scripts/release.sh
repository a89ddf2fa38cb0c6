#!/usr/bin/env bash
# Gathers a release into BUILD/release: the Debian packages, the Linux
# tarball (program, content, README), the MP4 of the show, the Windows zip,
# the web build's zip and SHA256SUMS over all of them.
#
#   scripts/release.sh BUILD
#
# Expects `make package`, `make video`, `make windows` and the web zip to have run (the Makefile's
# release target sees to it). Archives are reproducible: sorted names, root
# ownership, one timestamp (SOURCE_DATE_EPOCH, or the last commit's).
set -euo pipefail

build=${1:?usage: release.sh BUILD}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || { echo "release: no project version in $build/CMakeCache.txt" >&2; exit 1; }
release="$build/release"
program_deb="$build/talvenhold_${version}_amd64.deb"
tools_deb="$build/talvenhold-tools_${version}_amd64.deb"
video="$build/talvenhold.mp4"
for need in "$program_deb" "$tools_deb" "$video" "$build/bin/talvenhold" "$build/bin/texture.dat"; do
  [[ -f "$need" ]] || { echo "release: $need is missing (make package, make video)" >&2; exit 1; }
done
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

rm -rf "$release"
mkdir -p "$release"
cp "$program_deb" "$tools_deb" "$release/"
cp "$video" "$release/talvenhold-${version}.mp4"

# The tarball: the program stripped as in the package, its content beside
# it, and a README naming the runtime packages the .deb depends on.
name="talvenhold-${version}-linux-x86_64"
stage="$build/release-stage/$name"
rm -rf "$build/release-stage"
mkdir -p "$stage"
strip --strip-unneeded -o "$stage/talvenhold" "$build/bin/talvenhold"
cp -r "$build/bin/texture.dat" "$build/bin/textures" "$build/bin/data" "$stage/"
packages=$(dpkg-deb -f "$program_deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ *(.*//; s/ *|.*//' | sort -u | paste -sd' ')
sed -e "s/@VERSION@/$version/g" -e "s/@PACKAGES@/$packages/" packaging/README-linux.txt > "$stage/README"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -C "$build/release-stage" -cf - "$name" | gzip -9n > "$release/$name.tar.gz"
rm -rf "$build/release-stage"

# The Windows zip, as `make windows` made it.
windows_zip="build-windows/talvenhold-windows-x64.zip"
if [[ ! -f "$windows_zip" ]]; then
  echo "release: no Windows zip ($windows_zip): make windows makes it" >&2
  exit 1
fi
cp "$windows_zip" "$release/talvenhold-${version}-windows-x64.zip"

# The web build's zip: the page's folder, as the web build packed it.
web_zip="build-web/talvenhold-${version}-web.zip"
if [[ ! -f "$web_zip" ]]; then
  echo "release: no web zip ($web_zip): make web-zip makes it" >&2
  exit 1
fi
cp "$web_zip" "$release/"

(cd "$release" && sha256sum -- * > SHA256SUMS)
echo "release: $release"
(cd "$release" && ls -l)

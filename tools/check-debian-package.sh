#!/usr/bin/env bash
# Builds the Debian packages (cpack -G DEB) and checks them in a clean Debian 12 root made with
# debootstrap from Debian's mirror: `apt-get install ./kestrune_*.deb` must bring everything the
# programs need, and then both run there; with libkestrune1 and libkestrune-dev installed, a C99
# program builds through pkg-config alone and renders what the tool writes. Slow (the root is downloaded: several minutes) and
# needs root: for a person or a release, not for test.sh.
# Usage: tools/check-debian-package.sh [BUILD_DIR]   (default: build, configured by test.sh)
# DEBIAN_MIRROR chooses the mirror; KEEP_ROOT=1 keeps the root for a look afterwards;
# DEBIAN_TARBALL=F takes the root's packages from F (made beforehand with debootstrap
# --variant=minbase --make-tarball=F bookworm DIR) instead of downloading them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
MIRROR=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || ./tools/install-deps.sh

step() { echo "== $*"; }

step "Package"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" --target kestrune kestrune-cli kestrune_audio_sdl \
  kestrune_runtime kestrune_runtime_static
rm -f "$BUILD"/kestrune_*.deb "$BUILD"/libkestrune*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/kestrune_*.deb)
dpkg-deb --info "$deb" | sed -n 's/^ *\(Depends:.*\)/\1/p'

root=$(mktemp -d /var/tmp/kestrune-debian12.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  if [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "root kept in $root"
  elif mountpoint -q "$root/proc"; then
    echo "$root/proc is still mounted: $root left in place" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT

step "Clean Debian 12 root ($MIRROR)"
tarball=()
[ -z "${DEBIAN_TARBALL:-}" ] || tarball=(--unpack-tarball="$(realpath "$DEBIAN_TARBALL")")
debootstrap --variant=minbase "${tarball[@]}" bookworm "$root" "$MIRROR" >"$root.log" 2>&1 ||
  { tail -20 "$root.log"; exit 1; }
rm -f "$root.log"
# The programs find their plug-in through /proc/self/exe. debootstrap made the few device nodes.
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
cp examples/hit.gralmix "$root/tmp/"
in_root apt-get update -qq
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$deb")" \
  >/dev/null

step "kestrune-cli"
in_root kestrune-cli --help >/dev/null
in_root kestrune-cli render -q /tmp/hit.gralmix -o /tmp/hit.wav
cmp "$root/tmp/hit.wav" <("$BUILD/cli/kestrune-cli" render -q examples/hit.gralmix -o -)
# The libraries loaded by name at their first use (encoding/libraries-loaded-by-name.txt): every
# encoder (libsndfile), a resampling (libsoxr), the measures and a normalization (libebur128 and
# libsoxr); each file must be the format its name says.
for format in wav flac ogg opus mp3; do
  in_root kestrune-cli render -q /tmp/hit.gralmix -o /tmp/hit-all.$format
  [ -s "$root/tmp/hit-all.$format" ] || { echo "no $format file" >&2; exit 1; }
done
head -c 4 "$root/tmp/hit-all.flac" | grep -q fLaC
head -c 4 "$root/tmp/hit-all.ogg" | grep -q OggS
head -c 36 "$root/tmp/hit-all.opus" | grep -q OpusHead
in_root kestrune-cli render -q /tmp/hit.gralmix --resample 48000 -o /tmp/hit-48k.wav
[ "$(od -An -tu4 -j24 -N4 "$root/tmp/hit-48k.wav" | tr -d ' ')" = 48000 ]
in_root kestrune-cli render -q /tmp/hit.gralmix --normalize-lufs -16 -o /tmp/hit-16.flac
in_root kestrune-cli analyze /tmp/hit.gralmix | grep -q truePeakDbtp
in_root kestrune-cli analyze /tmp/hit.gralmix --normalize-lufs -16 | grep -q loudnessLufs
in_root env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/played.raw \
  kestrune-cli play -q /tmp/hit.gralmix 2>/dev/null
[ -s "$root/tmp/played.raw" ]

step "kestrune (as the desktop entry starts it, on a virtual display)"
in_root sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb xauth >/dev/null"
in_root sh -c 'cd /root && SDL_AUDIODRIVER=dummy xvfb-run -a sh -c "
  kestrune --desktop /tmp/hit.gralmix & pid=\$!
  for i in \$(seq 1 600); do
    [ -f /root/.config/kestrune/settings.ini ] && break
    kill -0 \$pid 2>/dev/null || break
    sleep 0.1
  done
  sleep 2
  kill -0 \$pid && kill \$pid"'
[ -f "$root/root/.config/kestrune/settings.ini" ]
[ ! -e "$root/root/settings.ini" ]
step "libkestrune1 and libkestrune-dev, and a C99 program through pkg-config"
cp "$BUILD"/libkestrune1_*.deb "$BUILD"/libkestrune-dev_*.deb tests/runtime/installed/UseInstalledLibrary.c \
  "$root/tmp/"
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq gcc libc6-dev \
  pkg-config zlib1g-dev ./libkestrune1_*.deb ./libkestrune-dev_*.deb >/dev/null"
# The package's pkg-config file leaves the system's folders to the compiler: a game's own
# libz.so comes before the system's.
[ "$(in_root pkg-config --libs kestrune | sed 's/ *$//')" = -lkestrune ]
mkdir -p "$root/tmp/gamelibs"
echo 'int game_zlib(void) { return 1; }' >"$root/tmp/gamelibs/z.c"
in_root sh -c 'cd /tmp && cc -fPIC -shared gamelibs/z.c -o gamelibs/libz.so &&
  cc -std=c99 -pedantic -Wall -Wextra -Werror UseInstalledLibrary.c -o use \
    $(pkg-config --cflags --libs kestrune) -L/tmp/gamelibs -lz -Wl,--trace >trace.log'
grep -qx /tmp/gamelibs/libz.so "$root/tmp/trace.log"
in_root /tmp/use /tmp/hit.gralmix 48000 >"$root/tmp/use.pcm"
cmp "$root/tmp/use.pcm" <("$BUILD/cli/kestrune-cli" render -q examples/hit.gralmix --rate 44100 \
  --resample 48000 -o - | tail -c +47)
echo "The packages install on a clean Debian 12, both programs run and a game links the library."

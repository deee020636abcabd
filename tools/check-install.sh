#!/usr/bin/env bash
# Installs a built tree into a temporary prefix (cmake --install) and checks what a desktop reads
# from it: the file list, the desktop entry, the MIME package, the AppStream metainfo, the manual
# pages (rendered without a warning, every option of the tool's usage text in its page) and the
# bash completion; that no installed file holds the source or build folder's path; then moves the
# prefix and plays a design from the moved tree, which must load the plug-in it carries and no
# other. Last, the Debian packages (cpack): the programs' dependencies cover every library they
# open by name, and lintian finds nothing to report in any of the three packages.
# Usage: tools/check-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ID=org.kestrune.Kestrune

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$work/usr" >/dev/null
root=$work/usr
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$BUILD/CMakeCache.txt")

expected=(
  bin/kestrune
  bin/kestrune-cli
  "$libdir/kestrune/plugins/libkestrune_audio_sdl.so"
  share/applications/$ID.desktop
  share/mime/packages/$ID.xml
  share/metainfo/$ID.metainfo.xml
  share/man/man1/kestrune.1.gz
  share/man/man1/kestrune-cli.1.gz
  share/bash-completion/completions/kestrune-cli
  include/kestrune.h
  "$libdir/libkestrune.so.1"
  "$libdir/libkestrune.so"
  "$libdir/libkestrune.a"
  "$libdir/pkgconfig/kestrune.pc"
  "$libdir/cmake/Kestrune/KestruneConfig.cmake"
  "$libdir/cmake/Kestrune/KestruneConfigVersion.cmake"
  "$libdir/cmake/Kestrune/KestruneTargets.cmake"
  "$libdir/cmake/Kestrune/KestruneTargets-$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt" | tr '[:upper:]' '[:lower:]').cmake"
)
# Each Debian package's licence, history and lintian overrides.
for package in kestrune libkestrune1 libkestrune-dev; do
  expected+=("share/doc/$package/copyright" "share/doc/$package/changelog.Debian.gz"
    "share/lintian/overrides/$package")
done
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$ID.png")
done
for f in "${expected[@]}"; do
  [ -e "$root/$f" ] || fail "missing $f"
done
# The shared library's file behind its two links.
lib_file=$(cd "$root" && find "$libdir" -maxdepth 1 -type f -name 'libkestrune.so.1.*')
[ -n "$lib_file" ] || fail "missing $libdir/libkestrune.so.1.*"
expected+=("$lib_file")
for size in 16 22 24 32 48 64 128 256; do
  identify -format '%wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/$ID.png" |
    grep -qx "${size}x${size}" || fail "the ${size}x${size} icon has another size"
done
# Nothing else: no test program, benchmark or static library of the programs is installed.
actual=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "unexpected install tree:
$(diff <(echo "$wanted") <(echo "$actual") || true)"

echo "desktop entry"
desktop-file-validate "$root/share/applications/$ID.desktop"
grep -qx 'Exec=kestrune --desktop %F' "$root/share/applications/$ID.desktop" ||
  fail "the desktop entry does not pass --desktop and the files"

echo "MIME package"
xmllint --noout "$root/share/mime/packages/$ID.xml"
mkdir -p "$work/mime/packages"
cp "$root/share/mime/packages/$ID.xml" "$work/mime/packages/"
XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>"$work/mime.log"
[ ! -s "$work/mime.log" ] || fail "update-mime-database: $(cat "$work/mime.log")"
grep -q '^[0-9]*:application/x-gralmix:\*\.gralmix$' "$work/mime/globs2" ||
  fail "no *.gralmix glob in the MIME database"
grep -aq 'application/x-gralmix' "$work/mime/magic" && grep -aq 'GRALMIX-' "$work/mime/magic" ||
  fail "no GRALMIX- magic in the MIME database"

echo "AppStream metainfo"
appstreamcli validate --no-net "$root/share/metainfo/$ID.metainfo.xml"

echo "manual pages"
for page in kestrune kestrune-cli; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/$page.1.gz" \
    >"$work/$page.txt" 2>"$work/$page.log"
  [ ! -s "$work/$page.log" ] || fail "man $page: $(cat "$work/$page.log")"
done
# Every command and option of the usage text is in the tool's page.
for command in $("$root/bin/kestrune-cli" --help | sed -n 's/^  kestrune-cli \([a-z][a-z]*\).*/\1/p'); do
  grep -q "^ *kestrune-cli $command" "$work/kestrune-cli.txt" ||
    fail "kestrune-cli(1) does not show the command $command"
done
for option in $("$root/bin/kestrune-cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" "$work/kestrune-cli.txt" || fail "kestrune-cli(1) does not describe $option"
done

echo "bash completion"
completions() {
  bash -c 'source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _kestrune_cli; [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$root/share/bash-completion/completions/kestrune-cli" kestrune-cli "$@" | sort | tr '\n' ' '
}
[ "$(completions "")" = "--help analyze generate info play render vary " ] ||
  fail "commands: $(completions "")"
[ "$(completions generate ex)" = "explosion " ] || fail "generate ex: $(completions generate ex)"
[ "$(completions render --fo)" = "--format " ] || fail "render --fo: $(completions render --fo)"
[ "$(completions play --rate "")" = "11025 22050 44100 " ] || fail "play --rate: $(completions play --rate "")"
[ "$(completions analyze --q)" = "" ] || fail "analyze has no --quiet"

echo "no source or build path"
source_dir=$(pwd -P)
build_dir=$(cd "$BUILD" && pwd -P)
for dir in "$build_dir" "$source_dir"; do
  held=$(grep -rlF -- "$dir" "$root" || true)
  [ -z "$held" ] || fail "installed files hold $dir: $held"
done

echo "moved prefix"
mv "$root" "$work/moved"
"$work/moved/bin/kestrune-cli" render -q examples/hit.gralmix -o "$work/hit.wav"
cmp -s "$work/hit.wav" <("$BUILD/cli/kestrune-cli" render -q examples/hit.gralmix -o -) ||
  fail "the installed tool renders other bytes than the built one"
env -u KESTRUNE_AUDIO_PLUGIN SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw" \
  LD_DEBUG=files "$work/moved/bin/kestrune-cli" play -q examples/hit.gralmix 2>"$work/play.log" ||
  fail "play from the moved prefix: $(grep -v '^ *[0-9]*:' "$work/play.log")"
grep -q "file=$work/moved/bin/[^ ]*libkestrune_audio_sdl.so" "$work/play.log" ||
  fail "the moved tree did not load its own plug-in: $(grep -o 'file=[^ ]*kestrune[^ ]*' "$work/play.log")"
[ -s "$work/played.raw" ] || fail "nothing was played"
# Without its plug-in, an installed program finds none: it never falls back on the build tree's.
rm "$work/moved/$libdir/kestrune/plugins/libkestrune_audio_sdl.so"
status=0
env -u KESTRUNE_AUDIO_PLUGIN SDL_AUDIODRIVER=dummy LD_DEBUG=files \
  "$work/moved/bin/kestrune-cli" play -q examples/hit.gralmix 2>"$work/play.log" || status=$?
[ "$status" -eq 3 ] && grep -q "no audio plug-in found" "$work/play.log" ||
  fail "a moved tree without its plug-in (status $status): $(grep -v '^ *[0-9]*:' "$work/play.log")"
! grep -q "file=[^ ]*libkestrune_audio_sdl.so" "$work/play.log" ||
  fail "a moved tree without its plug-in loaded one: $(grep -o 'file=[^ ]*kestrune[^ ]*' "$work/play.log")"

echo "Debian package"
mkdir "$work/package"
cpack -G DEB -B "$work/package" --config "$BUILD/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -20 "$work/cpack.log")"
deb=$(ls "$work"/package/kestrune_*.deb)
depends=", $(dpkg-deb -f "$deb" Depends | sed 's/ *([^)]*)//g'), "
# The libraries the programs open by name: every one in the table, its package in Depends, and
# the package the table names is the one that holds the library on this system.
table=encoding/libraries-loaded-by-name.txt
sonames=()
while read -r key soname package; do
  case "$key" in '' | '#'*) continue ;; esac
  sonames+=("$soname")
  case "$depends" in *", $package, "*) ;; *) fail "Depends lacks $package ($soname): $depends" ;; esac
  owner=$(dpkg -S "*/$soname" 2>/dev/null | sed -n '1s/:.*//p')
  [ "$owner" = "$package" ] || fail "$soname is in the package ${owner:-(none)}, the table says $package"
  grep -qF "$package" README.md || fail "README.md does not name $package ($soname)"
done <"$table"
# Every library name the programs hold that their linker did not record is loaded by name:
# it must be in the table.
for program in "$BUILD/cli/kestrune-cli" "$BUILD/app/kestrune"; do
  [ -f "$program" ] || continue
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  for name in $(strings -a "$program" | grep -xE 'lib[A-Za-z0-9_+.-]*\.so(\.[0-9]+)+' | sort -u); do
    grep -qxF "$name" <<<"$needed" && continue
    printf '%s\n' "${sonames[@]}" | grep -qxF "$name" ||
      fail "$(basename "$program") opens $name by name, which $table lacks"
  done
done
# The three packages, each with no error, no warning, and none of the hardening tags, some of
# which are only informational.
for package in kestrune libkestrune1 libkestrune-dev; do
  deb=$(ls "$work"/package/${package}_*.deb) || fail "cpack made no package $package"
  lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian $package: $(cat "$work/lintian.log")"
  ! grep -qE '^[EW]: |hardening-' "$work/lintian.log" ||
    fail "lintian $package: $(cat "$work/lintian.log")"
done
lib_deb=$(ls "$work"/package/libkestrune1_*.deb)
dev_deb=$(ls "$work"/package/libkestrune-dev_*.deb)
# Its symbols file lists exactly what the shared library exports.
dpkg-deb -x "$lib_deb" "$work/libkestrune1"
listed=$(dpkg-deb --ctrl-tarfile "$lib_deb" | tar -xO ./symbols |
  sed -n 's/^ \([^@]*\)@Base .*/\1/p' | LC_ALL=C sort)
exported=$(nm -D --defined-only "$work"/libkestrune1/usr/lib/*/libkestrune.so.1.* |
  awk '$2 == "T" { print $3 }' | LC_ALL=C sort)
{ [ -n "$exported" ] && [ "$listed" = "$exported" ]; } || fail "libkestrune1's symbols file lists:
$listed
the library exports:
$exported"
# The library package leaves ldconfig to dpkg's trigger: no maintainer script of its own.
dpkg-deb --ctrl-tarfile "$lib_deb" | tar -t | grep -qE '/(postinst|postrm)$' &&
  fail "libkestrune1 has maintainer scripts: $(dpkg-deb --ctrl-tarfile "$lib_deb" | tar -t)"
# Both library packages install side by side for several architectures; the library package
# depends on libsoxr's package (from the table), which it opens to resample.
for deb in "$lib_deb" "$dev_deb"; do
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ] ||
    fail "$(dpkg-deb -f "$deb" Package) is not Multi-Arch: same: $(dpkg-deb -f "$deb")"
done
soxr_package=$(awk '$1 == "soxr" { print $3 }' "$table")
case ", $(dpkg-deb -f "$lib_deb" Depends | sed 's/ *([^)]*)//g'), " in
*", $soxr_package, "*) ;;
*) fail "libkestrune1's Depends lacks $soxr_package: $(dpkg-deb -f "$lib_deb" Depends)" ;;
esac
# The packaged library reads design files but writes none: nothing of the file layer's writing.
packaged_lib=$(ls "$work"/libkestrune1/usr/lib/*/libkestrune.so.1.*)
imports=$(nm -D --undefined-only "$packaged_lib" | awk '{ sub(/@.*/, "", $2); print $2 }')
for call in fsync syncfs renameat openat linkat unlinkat fdopendir write; do
  ! grep -qx "$call" <<<"$imports" || fail "libkestrune.so imports $call"
done
# The README gives its size as the package installs it (stripped), in KB of 1000 bytes, within 5 %.
lib_size=$(stat -c %s "$packaged_lib")
readme_kb=$(tr '\n' ' ' <README.md | sed -n 's/.*the shared library is *\([0-9]*\) KB stripped.*/\1/p')
[ -n "$readme_kb" ] && [ $((readme_kb * 1000 * 20)) -ge $((lib_size * 19)) ] &&
  [ $((readme_kb * 1000 * 20)) -le $((lib_size * 21)) ] ||
  fail "README.md gives the shared library's size as ${readme_kb:-nothing} KB, it is $lib_size bytes"

echo "runtime library"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
[ -n "$version" ] || version=$(sed -n 's/^project(Kestrune VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tail -c +47 "$work/hit.wav" >"$work/hit-44100.pcm"
"$BUILD/cli/kestrune-cli" render -q examples/hit.gralmix --rate 44100 --resample 48000 -o - |
  tail -c +47 >"$work/hit-48000.pcm"
[ -s "$work/hit-48000.pcm" ] || fail "the tool wrote no sound at 48000 Hz"
# Runs a C program built against the library on the design at 44100 and at 48000 Hz: each writes
# the PCM the tool writes behind the WAV header, and tells the header's and the library's version.
check_use() { # PROGRAM WHAT
  local rate
  for rate in 44100 48000; do
    "$1" examples/hit.gralmix $rate >"$work/use.pcm" 2>"$work/use.log" ||
      fail "$2 failed at $rate Hz: $(cat "$work/use.log")"
    cmp -s "$work/use.pcm" "$work/hit-$rate.pcm" ||
      fail "$2 renders other PCM at $rate Hz than the tool"
  done
  grep -qx "header $version, library $version ($(echo "$version" |
    awk -F. '{ print $1 * 10000 + $2 * 100 + $3 }'))" "$work/use.log" ||
    fail "$2 tells other versions than $version: $(cat "$work/use.log")"
}
# A C99 program through pkg-config against the moved tree (whose pkg-config file names its prefix
# by its own place), linked with the shared library and then with the static one.
export PKG_CONFIG_PATH="$work/moved/$libdir/pkgconfig"
grep -qx 'prefix=${pcfiledir}/[./]*' "$work/moved/$libdir/pkgconfig/kestrune.pc" ||
  fail "the pkg-config file of a tree outside /usr is not relocatable: $(head -1 "$work/moved/$libdir/pkgconfig/kestrune.pc")"
use=tests/runtime/installed/UseInstalledLibrary.c
warn=(-std=c99 -pedantic -Wall -Wextra -Werror)
# shellcheck disable=SC2046
cc "${warn[@]}" "$use" -o "$work/use-shared" $(pkg-config --cflags --libs kestrune) ||
  fail "the C program does not build against the shared library"
# shellcheck disable=SC2046
cc "${warn[@]}" $(pkg-config --cflags kestrune) "$use" -o "$work/use-static" \
  -L"$(pkg-config --variable=libdir kestrune)" -Wl,-Bstatic -lkestrune -Wl,-Bdynamic \
  $(pkg-config --libs-only-l --static kestrune | sed 's/-lkestrune//') ||
  fail "the C program does not build against the static library"
readelf -d "$work/use-static" | grep -q 'libkestrune' && fail "the static build needs libkestrune.so"
LD_LIBRARY_PATH="$(pkg-config --variable=libdir kestrune)" check_use "$work/use-shared" \
  "the shared library"
check_use "$work/use-static" "the static library"

# A game's own shared library with the archive linked in, with pkg-config's static flags: it
# exports its own function and nothing of the archive's.
game=tests/runtime/GameLibrary.c
# shellcheck disable=SC2046
cc -std=c99 -fPIC -shared -fvisibility=hidden $(pkg-config --cflags kestrune) "$game" \
  -o "$work/libgame.so" -L"$(pkg-config --variable=libdir kestrune)" -Wl,-Bstatic -lkestrune \
  -Wl,-Bdynamic $(pkg-config --libs-only-other --libs-only-l --static kestrune | sed 's/-lkestrune//') ||
  fail "a game's shared library does not link the static library"
[ "$(nm -D --defined-only "$work/libgame.so" | awk '{ print $3 }')" = game_sound_bytes ] ||
  fail "a game's shared library exports the archive's: $(nm -D --defined-only "$work/libgame.so")"

# A game's own libz.so is the one linked, wherever the game puts its -L: pkg-config's -L (of the
# moved tree) holds none, and that of the package is left out (tested below).
mkdir -p "$work/gamelibs"
echo 'int game_zlib(void) { return 1; }' >"$work/gamelibs/z.c"
cc -fPIC -shared -Wl,-soname,libz.so.1 "$work/gamelibs/z.c" -o "$work/gamelibs/libz.so"
linked_z() { # the libz.so the linker took, from its trace
  sed -n 's/^\(.*\/libz\.so\)$/\1/p' "$work/trace.log" | head -1
}
# shellcheck disable=SC2046
cc "$use" -o "$work/use-z" $(pkg-config --cflags --libs kestrune) -L"$work/gamelibs" -lz \
  -Wl,--trace >"$work/trace.log" 2>&1 || fail "the game does not link: $(cat "$work/trace.log")"
[ "$(linked_z)" = "$work/gamelibs/libz.so" ] ||
  fail "the moved tree's pkg-config flags made the linker take $(linked_z)"
unset PKG_CONFIG_PATH

echo "packaged runtime library"
# The development package's pkg-config file names /usr: pkg-config leaves out the system's -L and
# -I, so a game's own folders keep their place before the system's. The packages are unpacked
# into a root that stands in for / (its library folder given last, where the system's would be
# searched), with a libz.so of the "system's" beside the library.
deb_root=$work/debroot
dpkg-deb -x "$lib_deb" "$deb_root"
dpkg-deb -x "$dev_deb" "$deb_root"
deb_pc=$deb_root/usr/$libdir/pkgconfig/kestrune.pc
grep -qx 'prefix=/usr' "$deb_pc" || fail "libkestrune-dev's pkg-config file: $(head -1 "$deb_pc")"
export PKG_CONFIG_LIBDIR="$deb_root/usr/$libdir/pkgconfig"
[ "$(pkg-config --libs kestrune | sed 's/ *$//')" = "-lkestrune" ] ||
  fail "pkg-config --libs kestrune with the package gives $(pkg-config --libs kestrune)"
[ -z "$(pkg-config --cflags kestrune | sed 's/ *$//')" ] ||
  fail "pkg-config --cflags kestrune with the package gives $(pkg-config --cflags kestrune)"
cc -fPIC -shared -Wl,-soname,libz.so.1 "$work/gamelibs/z.c" -o "$deb_root/usr/$libdir/libz.so"
# shellcheck disable=SC2046
cc "${warn[@]}" "$use" -o "$work/use-deb" $(pkg-config --cflags --libs kestrune) \
  -L"$work/gamelibs" -lz -I"$deb_root/usr/include" -L"$deb_root/usr/$libdir" -Wl,--trace \
  >"$work/trace.log" 2>&1 || fail "the C program does not build against the packages: $(cat "$work/trace.log")"
[ "$(linked_z)" = "$work/gamelibs/libz.so" ] ||
  fail "with the package's pkg-config flags the linker took $(linked_z)"
unset PKG_CONFIG_LIBDIR
LD_LIBRARY_PATH="$deb_root/usr/$libdir" check_use "$work/use-deb" "the packaged library"

# The header as C++, and the CMake package with its imported targets.
c++ -std=c++11 -Wall -Wextra -Werror -fsyntax-only -x c++ -I"$work/moved/include" "$use"
mkdir -p "$work/find/src"
cat >"$work/find/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(UseKestrune C)
find_package(Kestrune 1 REQUIRED)
add_executable(use-shared UseInstalledLibrary.c)
target_link_libraries(use-shared PRIVATE Kestrune::kestrune)
add_executable(use-static UseInstalledLibrary.c)
target_link_libraries(use-static PRIVATE Kestrune::kestrune_static)
add_library(game SHARED GameLibrary.c)
set_target_properties(game PROPERTIES C_VISIBILITY_PRESET hidden)
target_link_libraries(game PRIVATE Kestrune::kestrune_static)
CMAKE
cp "$use" "$game" "$work/find/src/"
cmake -S "$work/find/src" -B "$work/find/build" -DCMAKE_PREFIX_PATH="$work/moved" >/dev/null ||
  fail "find_package(Kestrune) fails on the moved tree"
cmake --build "$work/find/build" >/dev/null || fail "the CMake package's targets do not link"
check_use "$work/find/build/use-shared" "Kestrune::kestrune"
check_use "$work/find/build/use-static" "Kestrune::kestrune_static"
[ "$(nm -D --defined-only "$work/find/build/libgame.so" | awk '{ print $3 }')" = game_sound_bytes ] ||
  fail "a game's shared library with Kestrune::kestrune_static exports the archive's: $(nm -D --defined-only "$work/find/build/libgame.so")"
echo "install tree OK"

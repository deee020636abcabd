#!/usr/bin/env bash
# Runs every test program, the window's included, under AddressSanitizer and
# UndefinedBehaviorSanitizer on a virtual display (build-asan), the playback tests under
# ThreadSanitizer (build-tsan), then every libFuzzer target for a bounded time on a copy of its
# seed corpus (build-fuzz).
# Exits non-zero on any test failure, crash, leak or undefined behaviour.
#   KESTRUNE_FUZZ_SECONDS  seconds per fuzz target (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

JOBS=$(nproc 2>/dev/null || echo 2)
FUZZ_SECONDS=${KESTRUNE_FUZZ_SECONDS:-30}
export GSETTINGS_BACKEND=memory
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Full allocation stacks (the slow unwinder): a leak report shows the whole path to our code, and
# the suppressions are tried against the same stacks on every machine.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:fast_unwind_on_malloc=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# What the toolkit and the system libraries under it keep until exit is not ours: those leaks are
# suppressed by the library functions that allocate them, never by a library's name (that would
# match any frame, and so hide our own leaks made in a toolkit callback). The test
# PaintLeakIsReported checks that a leak made in a paint handler is still reported.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tools/lsan.supp:print_suppressions=0}

# A build directory configured from another source tree cannot be reused.
fresh_build_dir() {
  local dir=$1
  if [ -f "$dir/CMakeCache.txt" ] &&
     ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
}

# Names of the given targets that the build directory knows.
known_targets() {
  local dir=$1; shift
  local all
  all=$(cmake --build "$dir" --target help 2>/dev/null || true)
  for t in "$@"; do
    if grep -qE "^\.\.\. $t( |$)" <<<"$all"; then echo "$t"; fi
  done
}

echo "== Sanitizers: configure build-asan"
fresh_build_dir build-asan
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUNE_SANITIZE=ON -DKESTRUNE_GUI=ON -DKESTRUNE_BENCH=OFF -DKESTRUNE_FUZZ=OFF \
  -DKESTRUNE_WERROR=ON >/dev/null

# One build of every library, program and test program, the window's included.
echo "== Sanitizers: build"
cmake --build build-asan -j"$JOBS"
echo "== Sanitizers: run tests"
# The same rule as test.sh: only a test program that could not open the virtual display runs again.
./tools/ctest-under-display.sh build-asan

# The audio thread and the callers of the output device: a field written without the device lock
# that the audio callback reads is a reported race.
echo "== ThreadSanitizer: configure build-tsan"
fresh_build_dir build-tsan
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUNE_TSAN=ON -DKESTRUNE_SANITIZE=OFF -DKESTRUNE_GUI=OFF -DKESTRUNE_BENCH=OFF \
  -DKESTRUNE_FUZZ=OFF >/dev/null
echo "== ThreadSanitizer: build the playback tests and the command-line tool"
cmake --build build-tsan -j"$JOBS" --target audio_tests playback_tests design_tests kestrune_audio_sdl \
  cli_tests kestrune-cli runtime_tests
echo "== ThreadSanitizer: run the playback tests, a batch on several jobs and the runtime library on two threads"
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  ctest --test-dir build-tsan --output-on-failure -j"$JOBS" \
  -R 'SdlAudioDeviceStress|AudioPlugin|ConcurrentBuild|^Playback\.|^PlaybackFormat|SeveralJobs|^RuntimeThreads\.'

echo "== Fuzzing: configure build-fuzz (clang)"
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "clang is needed for the fuzz targets" >&2
  exit 1
fi
fresh_build_dir build-fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUNE_FUZZ=ON -DKESTRUNE_GUI=OFF -DKESTRUNE_BENCH=OFF -DKESTRUNE_SANITIZE=OFF >/dev/null

# target:corpus folder under fuzz/corpus
# (the runtime library's reader takes the document reader's inputs: a format byte, then a design)
declare -A corpus_of=([fuzz_engine_read]=engine [fuzz_document_read]=document
  [fuzz_command_line]=command-line [fuzz_settings_read]=settings [fuzz_runtime_read]=document)
mapfile -t fuzz_targets < <(known_targets build-fuzz fuzz_engine_read fuzz_document_read \
  fuzz_command_line fuzz_settings_read fuzz_runtime_read)
if [ ${#fuzz_targets[@]} -eq 0 ]; then
  echo "No fuzz targets found in build-fuzz" >&2
  exit 1
fi
echo "== Fuzzing: build ${fuzz_targets[*]}"
cmake --build build-fuzz -j"$JOBS" --target "${fuzz_targets[@]}"

status=0
for target in "${fuzz_targets[@]}"; do
  name=${corpus_of[$target]}
  work=build-fuzz/corpus-work/$target
  artifacts=build-fuzz/artifacts/$target
  rm -rf "$work" "$artifacts"
  mkdir -p "$work" "$artifacts"
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$work/"; fi
  binary=$(find build-fuzz -type f -name "$target" -perm -u+x | head -n 1)
  echo "== Fuzzing: $target for ${FUZZ_SECONDS}s"
  if ! "$binary" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=2560 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" \
       >"build-fuzz/$target.log" 2>&1; then
    echo "FAILED: $target (log build-fuzz/$target.log, inputs in $artifacts)" >&2
    tail -n 60 "build-fuzz/$target.log" >&2
    status=1
  else
    grep -E "^Done|stat::number_of_executed_units" "build-fuzz/$target.log" || true
  fi
done
if [ "$status" -ne 0 ]; then exit "$status"; fi
echo "Sanitizers and fuzzing passed."

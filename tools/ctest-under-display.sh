#!/usr/bin/env bash
# Runs every test of one build folder under a virtual display: ctest-under-display.sh BUILD_DIR.
# One run of every test. Only the failure a retry is meant for is retried: a GUI test program that
# could not open the virtual display says "Cannot initialise the toolkit on display" (the
# program-run test: "no X display") and is run once more on a fresh display. Any other failure
# fails the run at once, so a flaky test shows.
#
# -noreset: by default Xvfb resets itself whenever its last client leaves, and a test program that
# connects in that instant is refused (about one connection in a few hundred when programs start
# back to back). Kept alive, the server refused none in 3000 back-to-back connections.
set -euo pipefail
BUILD_DIR=$1
SERVER_ARGS="-screen 0 1280x1024x24 -noreset"
JOBS=$(nproc 2>/dev/null || echo 2)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
xvfb-run -a -s "$SERVER_ARGS" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS" 2>&1 | tee "$log" || status=$?
if [ "$status" -ne 0 ]; then
  # Each failed test's name, then "display" when its output shows the display failure.
  mapfile -t verdicts < <(awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      if (name != "") print name, kind
      name = ""
      if ($0 ~ /\*\*\*(Failed|Exception|Timeout|Not Run)/) {
        name = $4; kind = "other"
      }
      next
    }
    /^ *Start +[0-9]+: / { if (name != "") print name, kind; name = ""; next }
    name != "" && /Cannot initialise the toolkit on display|no X display/ { kind = "display" }
    END { if (name != "") print name, kind }' "$log")
  retry=()
  for verdict in "${verdicts[@]}"; do
    if [ "${verdict##* }" != display ]; then
      echo "Test failed: ${verdict% *}" >&2
      exit 1
    fi
    retry+=("${verdict% *}")
  done
  if [ "${#retry[@]}" -eq 0 ]; then
    echo "ctest failed without a failed test to show for it" >&2
    exit 1
  fi
  echo "== Again, on a fresh display: ${retry[*]}"
  pattern="^($(printf '%s|' "${retry[@]}" | sed 's/[][().*+?^$\\]/\\&/g; s/|$//'))\$"
  xvfb-run -a -s "$SERVER_ARGS" \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS" -R "$pattern"
fi


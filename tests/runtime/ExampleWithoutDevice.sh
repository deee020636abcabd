#!/bin/sh
# The game-side example without an audio device writes its variations as WAV files, with the PCM
# `kestrune-cli vary --render wav` writes for the same seeds and amount.
# Usage: ExampleWithoutDevice.sh EXAMPLE_PROGRAM KESTRUNE_CLI DESIGN
set -eu
example=$1 cli=$2 design=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_AUDIODRIVER=no-such-driver "$example" "$design" --seed 41 --count 3 --amount 0.2 >list.txt \
  2>log.txt
grep -q "no audio device" log.txt || { echo "no word of the missing device: $(cat log.txt)"; exit 1; }
stem=$(basename "$design" .gralmix)
for i in 1 2 3; do
  "$cli" vary -q "$design" --count 1 --seed $((40 + i)) --amount 0.2 --outdir "v$i" --render wav
  tail -c +47 "v$i/$stem-01.wav" >expected.pcm
  tail -c +45 "variation-$i.wav" >actual.pcm
  [ -s expected.pcm ] || { echo "the tool wrote no sound"; exit 1; }
  cmp expected.pcm actual.pcm || { echo "variation $i differs from the tool's"; exit 1; }
done
[ "$(wc -l <list.txt)" -eq 3 ] || { echo "not three files: $(cat list.txt)"; exit 1; }
echo "three variations as the tool makes them"

#!/usr/bin/env bash
# Every frame's hash for the make-video run over the pictures (3 s still, 2 s transitions, DVD NTSC,
# seed 1): the program folder is copied with the hashing stand-in as TavinEncoder.so, and the
# "video" written is the list of hashes, one a line. Prints the frame count and one hash of the list;
# the list stays in OUTDIR/hashes.txt.
# Usage: framehashes.sh PICTURES BUILD [OUTDIR]
set -euo pipefail
pics=$(cd "${1:?pictures}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
out=${3:-/tmp/makevideo-framehashes}
rm -rf "$out" && mkdir -p "$out"
cp -r "$build/TavinMorvane" "$out/app"
cp "$build/bench/makevideo/framehash/TavinEncoder.so" "$out/app/TavinEncoder.so"
"$build/bench/makevideo/makevideo" --pictures "$pics" --out "$out/run" --profile-index 0 \
  --still 3 --transition 2 --app "$out/app" >/dev/null
list=$(ls "$out"/run/*.* | grep -v '/work$' | head -1)
cp "$list" "$out/hashes.txt"
echo "$(wc -l < "$out/hashes.txt") frames, list hash $(sha256sum < "$out/hashes.txt" | cut -c1-16)"

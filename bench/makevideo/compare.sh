#!/usr/bin/env bash
# Side by side in one run, DVD NTSC (720x480, MPEG-2 6000 kbit/s, 29.97 fps, MP2 224 kbit/s):
#   1. ours: makevideo over the pictures (3 s still, 2 s transitions, every effect in turn);
#   2. the encode-only limit: ffmpeg encoding the same number of raw 720x480 frames with the
#      module's MPEG-2 settings (GOP 15, 2 B-frames, 9800 kbit/s maximum, 224 KiB buffer) and the audio;
#   3. ffmpeg rendering the same pictures with zoompan and xfade into the same format.
# Peak memory from /usr/bin/time; then the ratio of ours to the encode-only limit, whole processes, and
# of ours from the run's start (the project's set-up in makevideo, which the program does as the
# pictures are added, left out: makevideo's "total") to the limit.
# Usage: compare.sh PICTURES BUILD [OUTDIR]   (FILTERS=0 leaves out the third, slow run)
set -euo pipefail
pics=$(cd "${1:?pictures}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
out=${3:-/tmp/makevideo-compare}
mkdir -p "$out"
app="$build/TavinMorvane"
n=$(ls "$pics"/*.jpg | wc -l)
still=3 trans=2
# The model's count at 29.97 (the 32-bit value), truncated after every picture, as the render makes them.
frames=$(awk -v n="$n" -v s=$still -v t=$trans 'BEGIN { fps = 29.9699993133544921875; f = 0
  for (i = 0; i < n; i++) f = int((s + t) * fps + f); print int((1 - t) * fps + f) }')
seconds=$(( (still + 1) + (n - 1) * (still + trans) ))
timed() { /usr/bin/time -o "$out/time.txt" -f "%e s, peak %M KB, %U s user + %S s system" "$@"; cat "$out/time.txt"; }
wall() { cut -d' ' -f1 "$out/time.txt"; }

echo "== ours ($n pictures, $frames frames)"
timed "$build/bench/makevideo/makevideo" --pictures "$pics" --out "$out/ours" --profile-index 0 \
  --still $still --transition $trans --app "$app" | tee "$out/ours.txt"
ours=$(wall)
run=$(sed -n 's/^result .*, total \([0-9.]*\) s,.*/\1/p' "$out/ours.txt")
joined=$(ls "$out"/ours/work/Project_*/temp/*.mp2 2>/dev/null | head -1 || true)
[ -n "$joined" ] || { ffmpeg -hide_banner -loglevel error -y -i "$app/menu_pic/default.mp3" -c:a mp2 -b:a 224k \
  -ar 48000 -ac 2 "$out/joined.mp2"; joined="$out/joined.mp2"; }

echo "== encode-only limit ($frames raw frames)"
timed ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=s=720x480:r=30000/1001" \
  -stream_loop -1 -i "$joined" -frames:v $frames -pix_fmt yuv420p \
  -c:v mpeg2video -b:v 6000k -maxrate 9800k -bufsize 1835008 -g 15 -bf 2 \
  -c:a mp2 -b:a 224k -ar 48000 -ac 2 -shortest -f vob "$out/encode-only.mpg"
limit=$(wall)
echo "== ours / encode-only: $ours s / $limit s = $(echo "scale=3; $ours / $limit" | bc)"
echo "== ours from the run's start / encode-only: $run s / $limit s = $(echo "scale=3; $run / $limit" | bc)"
if [ "${FILTERS:-1}" = 0 ]; then ls -l "$out"/*.mpg "$out"/ours/*.mpg; exit 0; fi

echo "== ffmpeg zoompan + xfade"
# Each picture a clip of still + 2 transitions, overlapped by one transition: the same timeline.
clip=$((still + 2 * trans))
inputs=() chain=""
for f in "$pics"/*.jpg; do inputs+=(-loop 1 -t $clip -i "$f"); done
for i in $(seq 0 $((n - 1))); do
  chain+="[$i:v]scale=1440:960:force_original_aspect_ratio=decrease,pad=1440:960:(ow-iw)/2:(oh-ih)/2,"
  chain+="zoompan=z='min(zoom+0.0012,1.3)':d=$((clip * 30)):s=720x480:fps=30000/1001,"
  chain+="trim=duration=$clip,setpts=PTS-STARTPTS,format=yuv420p[v$i];"
done
prev="[v0]"
for i in $(seq 1 $((n - 1))); do
  chain+="${prev}[v$i]xfade=transition=fade:duration=$trans:offset=$((i * (still + trans)))[x$i];"
  prev="[x$i]"
done
timed ffmpeg -hide_banner -loglevel error -y "${inputs[@]}" -stream_loop -1 -i "$joined" \
  -filter_complex "${chain%;}" -map "$prev" -map $n:a -frames:v $frames \
  -c:v mpeg2video -b:v 6000k -maxrate 9800k -bufsize 1835008 -g 15 -bf 2 \
  -c:a mp2 -b:a 224k -ar 48000 -ac 2 -shortest -f vob "$out/ffmpeg-filters.mpg"
ls -l "$out"/*.mpg "$out"/ours/*.mpg

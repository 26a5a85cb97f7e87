#!/usr/bin/env bash
# 30 pictures of 12 megapixels (4000x3000 JPEG) for the make-video benchmark: busy synthetic scenes
# (moving test patterns with noise) so that the JPEG decoder and the encoder both have real work.
# Usage: make_pictures.sh OUTDIR [COUNT]
set -euo pipefail
out=${1:?output folder}
count=${2:-30}
mkdir -p "$out"
for i in $(seq 0 $((count - 1))); do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=s=1000x750:r=1:d=1,format=rgb24" \
    -f lavfi -i "mandelbrot=s=1000x750:r=1:start_scale=$((i + 1)).0" \
    -filter_complex "[0:v][1:v]blend=all_mode=average,hue=h=$((i * 12)),scale=4000:3000:flags=bicubic,noise=alls=12:allf=t" \
    -frames:v 1 -q:v 3 "$out/$(printf 'pic%02d.jpg' "$i")"
done
ls "$out" | wc -l

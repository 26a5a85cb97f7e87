#!/usr/bin/env bash
# Several slideshows at once, side by side in one run, DVD NTSC, 3 s still, 2 s transitions:
#   one    ours, one slideshow of the pictures;
#   limit  the encode-only limit for the same frames (ffmpeg, the module's MPEG-2 settings, as compare.sh);
#   four   ours, a project of 4 slideshows of the pictures, as many at once as the run chooses;
#   serial the same 4, one after another (--parallel 1), for reference.
# Each round runs all of them in turn; the table gives every round and the medians: wall time,
# peak memory, cores busy on average ((user + sys) / wall), and the ratios one/limit and four/one.
# Usage: several.sh PICTURES BUILD [OUTDIR] [ROUNDS]
set -euo pipefail
pics=$(cd "${1:?pictures}" && pwd)
build=$(cd "${2:?build folder}" && pwd)
out=${3:-/tmp/makevideo-several}
rounds=${4:-3}
mkdir -p "$out"
app="$build/TavinMorvane"
n=$(ls "$pics"/*.jpg | wc -l)
still=3 trans=2
# The model's count at 29.97 (the 32-bit value), truncated after every picture, as the render makes them.
frames=$(awk -v n="$n" -v s=$still -v t=$trans 'BEGIN { fps = 29.9699993133544921875; f = 0
  for (i = 0; i < n; i++) f = int((s + t) * fps + f); print int((1 - t) * fps + f) }')
makevideo="$build/bench/makevideo/makevideo"

# timed NAME COMMAND...: appends "NAME wall user sys peakKB" to $out/times.
timed() {
  local name=$1; shift
  /usr/bin/time -f "$name %e %U %S %M" -a -o "$out/times" "$@" > "$out/$name.out" 2>&1 ||
    { echo "$name failed:"; cat "$out/$name.out"; exit 1; }
}
ours() { # NAME SLIDESHOWS [makevideo options]
  local name=$1 shows=$2; shift 2
  rm -rf "$out/$name"
  timed "$name" "$makevideo" --pictures "$pics" --out "$out/$name" --profile-index 0 --still $still \
    --transition $trans --app "$app" --slideshows "$shows" "$@"
}

echo "$n pictures, $frames frames a slideshow; $(nproc) cores; load before: $(uptime | sed 's/.*load average: //')"
rm -f "$out/times"
ffmpeg -hide_banner -loglevel error -y -i "$app/menu_pic/default.mp3" -c:a mp2 -b:a 224k -ar 48000 -ac 2 \
  "$out/joined.mp2"
for r in $(seq 1 "$rounds"); do
  ours one 1
  timed limit ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=s=720x480:r=30000/1001" \
    -stream_loop -1 -i "$out/joined.mp2" -frames:v $frames -pix_fmt yuv420p \
    -c:v mpeg2video -b:v 6000k -maxrate 9800k -bufsize 1835008 -g 15 -bf 2 \
    -c:a mp2 -b:a 224k -ar 48000 -ac 2 -shortest -f vob "$out/encode-only.mpg"
  ours four 4
  ours serial 4 --parallel 1
  echo "round $r done; load: $(uptime | sed 's/.*load average: //')"
done
grep -h "slideshows at once" "$out/four.out" | sed 's/^/four: /'
ls -l "$out"/four/*.mpg | awk '{print "four: " $5 " bytes " $NF}'

awk -v rounds="$rounds" '
  function median(name, field,   k, m, i, j, t, v) {
    m = 0
    for (k = 1; k <= count[name]; ++k) v[++m] = val[name, k, field]
    for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  {
    k = ++count[$1]
    val[$1, k, "wall"] = $2; val[$1, k, "cores"] = $2 > 0 ? ($3 + $4) / $2 : 0; val[$1, k, "mb"] = $5 / 1024
  }
  END {
    printf "%-8s %10s %10s %8s\n", "run", "wall s", "peak MB", "cores"
    split("one limit four serial", names, " ")
    for (i = 1; i <= 4; ++i) {
      name = names[i]
      for (k = 1; k <= count[name]; ++k)
        printf "%-8s %10.2f %10.0f %8.2f   (round %d)\n", name, val[name, k, "wall"], val[name, k, "mb"], val[name, k, "cores"], k
    }
    print "medians:"
    for (i = 1; i <= 4; ++i) {
      name = names[i]
      printf "%-8s %10.2f %10.0f %8.2f\n", name, median(name, "wall"), median(name, "mb"), median(name, "cores")
    }
    for (k = 1; k <= count["one"]; ++k) {
      r1[k] = val["one", k, "wall"] / val["limit", k, "wall"]; r4[k] = val["four", k, "wall"] / val["one", k, "wall"]
      rs[k] = val["serial", k, "wall"] / val["one", k, "wall"]
      printf "round %d: one / limit %.2f, four / one %.2f, serial / one %.2f\n", k, r1[k], r4[k], rs[k]
    }
    m = count["one"]
    for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) {
      if (r1[j] < r1[i]) { t = r1[i]; r1[i] = r1[j]; r1[j] = t }
      if (r4[j] < r4[i]) { t = r4[i]; r4[i] = r4[j]; r4[j] = t }
      if (rs[j] < rs[i]) { t = rs[i]; rs[i] = rs[j]; rs[j] = t }
    }
    h = int((m + 1) / 2)
    printf "median ratios: one / limit %.2f, four / one %.2f (goal 2.4 on 8 cores), serial / one %.2f\n", r1[h], r4[h], rs[h]
  }' "$out/times"
echo "load after: $(uptime | sed 's/.*load average: //')"

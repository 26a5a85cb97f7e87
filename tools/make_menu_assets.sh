#!/usr/bin/env bash
# Makes the program's own sample media in dist/menu_pic with Debian's ffmpeg:
#   silent.mp2   10 s of silence in the audio converter's MP2 format (48000 Hz, stereo, 224 kbit/s),
#                longer than the 9 s each silent copy stands for when the music is padded;
#   default.mp3  32 s of synthesised music (C - G - Am - F chords with a bass and an arpeggio);
#   0.jpg 1.jpg  two 640x480 landscapes for the transition previews (4:3, like the 224x168 areas).
# The outputs are committed; run this only to make them again.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/dist/menu_pic"
mkdir -p "$out"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

ff -f lavfi -i "anullsrc=r=48000:cl=stereo" -t 10 -map_metadata -1 \
  -c:a mp2 -b:a 224k -ar 48000 -ac 2 -f mp2 "$out/silent.mp2"

# Chord c = 0..3 changes every 2 s; every voice starts and ends in silence, so note changes do not click.
chord='st(0,floor(mod(t,8)/2));st(1,mod(t,2));
st(2,if(eq(ld(0),0),261.63,if(eq(ld(0),1),196.00,if(eq(ld(0),2),220.00,174.61))));
st(3,if(eq(ld(0),0),329.63,if(eq(ld(0),1),246.94,if(eq(ld(0),2),261.63,220.00))));
st(4,if(eq(ld(0),0),392.00,if(eq(ld(0),1),293.66,if(eq(ld(0),2),329.63,261.63))));
st(5,exp(-1.1*ld(1))*(1-exp(-25*ld(1)))*min(1,(2-ld(1))*8));
st(7,floor(ld(1)*4));st(6,ld(1)-ld(7)/4);st(7,mod(ld(7),4));
st(8,2*if(eq(ld(7),0),ld(2),if(eq(ld(7),1),ld(3),if(eq(ld(7),2),ld(4),ld(3)))));
st(9,exp(-6*ld(6))*sin(4*PI*ld(6)));
0.10*ld(5)*(sin(2*PI*ld(2)*t)+sin(2*PI*ld(3)*t)+sin(2*PI*ld(4)*t))+0.16*ld(5)*sin(PI*ld(2)*t)'
left="${chord}+0.09*ld(9)*sin(2*PI*ld(8)*t)"
right="${chord}+0.05*ld(9)*sin(2*PI*ld(8)*t)"
ff -f lavfi -i "aevalsrc=exprs='$(echo "$left" | tr -d '\n')|$(echo "$right" | tr -d '\n')':s=44100:d=32" \
  -af "aecho=0.8:0.6:180:0.2,afade=t=in:d=0.5,afade=t=out:st=29:d=3,volume=2.5" -map_metadata -1 \
  -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 "$out/default.mp3"

# A sunset: warm sky, a sun, two rows of hills.
sunset_r='if(lt(hypot(X-430,Y-210),55),255,if(gt(Y,300+25*sin(X/60)+15*sin(X/23)),40+20*Y/H,if(gt(Y,340+20*sin(X/90+1)),20,255-90*Y/H)))'
sunset_g='if(lt(hypot(X-430,Y-210),55),230,if(gt(Y,300+25*sin(X/60)+15*sin(X/23)),30+10*Y/H,if(gt(Y,340+20*sin(X/90+1)),15,170-150*Y/H)))'
sunset_b='if(lt(hypot(X-430,Y-210),55),150,if(gt(Y,300+25*sin(X/60)+15*sin(X/23)),60,if(gt(Y,340+20*sin(X/90+1)),35,90+60*Y/H)))'
ff -f lavfi -i "color=c=black:s=640x480:d=1,format=rgb24,geq=r='$sunset_r':g='$sunset_g':b='$sunset_b'" \
  -frames:v 1 -q:v 3 "$out/0.jpg"

# A lake under a mountain with a snow cap.
lake_r='if(gt(Y,320),30+40*(1+sin(Y*0.9+X/40))/2,if(gt(Y,120+abs(X-320)*0.7),if(lt(Y,170+abs(X-320)*0.1),235,70+12*sin(X/25)),110+100*Y/320))'
lake_g='if(gt(Y,320),80+40*(1+sin(Y*0.9+X/40))/2,if(gt(Y,120+abs(X-320)*0.7),if(lt(Y,170+abs(X-320)*0.1),240,95+12*sin(X/25)),170+70*Y/320))'
lake_b='if(gt(Y,320),140+50*(1+sin(Y*0.9+X/40))/2,if(gt(Y,120+abs(X-320)*0.7),if(lt(Y,170+abs(X-320)*0.1),250,90),235+20*Y/320))'
ff -f lavfi -i "color=c=black:s=640x480:d=1,format=rgb24,geq=r='$lake_r':g='$lake_g':b='$lake_b'" \
  -frames:v 1 -q:v 3 "$out/1.jpg"
ls -l "$out"

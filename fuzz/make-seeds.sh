#!/usr/bin/env bash
# Writes a small seed corpus for each fuzz target: fuzz/make-seeds.sh <folder>
# (one sub-folder per target, named after it without the zb6_fuzz_ prefix).
set -euo pipefail
out=${1:?usage: make-seeds.sh <folder>}
mkdir -p "$out"/{bmp,design,sound,analysis}

# BMP: each depth the reader takes, bottom-up and top-down.
for depth in 16 24 32; do
  convert -size 5x3 gradient:red-blue -define bmp:format=bmp3 -depth 8 -type TrueColor \
    -define bmp3:alpha=false "BMP3:$out/bmp/grad$depth.bmp" 2>/dev/null || true
done
convert -size 4x4 xc:olive "BMP3:$out/bmp/olive.bmp"
convert -size 3x2 xc:white -define bmp:subtype=RGB555 "BMP:$out/bmp/rgb555.bmp" 2>/dev/null || true

# Design: a panel holding a round button, and one of every kind of value.
cat > "$out/design/panel.txt" <<'DESIGN'
object Panel1: TPanel
  Left = 8
  Top = 264
  Width = 577
  Height = 9
  Color = clGray
  object p1: THemisphereButton
    Left = 8
    Top = 280
    Width = 65
    Height = 33
    Caption = 'kick1'
    FaceColor = clOlive
    BevelWidth = 2
    AttenControl = 1.000000000000000000
    Font.Name = 'Tahoma'
    Font.Height = -11
    Font.Style = [fsBold]
    ImageOut = {0400000001020304}
  end
end
DESIGN
printf "object P: TPanel Hint = 'a'#13#10'b' Color = \$00FF00FF Visible = False end\n" \
  > "$out/design/values.txt"

# Sound: short tones in the containers and sample formats the loader reads.
sox -n -r 22050 -c 1 -b 16 "$out/sound/mono16.wav" synth 0.01 sine 1000
sox -n -r 48000 -c 2 -b 24 "$out/sound/stereo24.wav" synth 0.01 sine 440
sox -n -r 44100 -c 1 -e floating-point -b 32 "$out/sound/float.wav" synth 0.01 sine 440
sox -n -r 44100 -c 2 -b 16 "$out/sound/stereo16.aiff" synth 0.01 sine 440
sox -n -r 11025 -c 1 -b 8 -e unsigned "$out/sound/u8.wav" synth 0.01 sine 440

# Analysis: the same sounds, plus one long enough for whole 400 ms loudness blocks.
cp "$out"/sound/* "$out/analysis/"
sox -n -r 8000 -c 2 -b 16 "$out/analysis/long.wav" synth 0.5 sine 1000

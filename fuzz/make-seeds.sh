#!/usr/bin/env bash
# Writes a small seed corpus for each fuzz target: fuzz/make-seeds.sh <folder>
# (one sub-folder per target, named after it without the zb6_fuzz_ prefix).
set -euo pipefail
out=${1:?usage: make-seeds.sh <folder>}
mkdir -p "$out"/{bmp,design,kitfile,sound,conversion,analysis,sfz,hydrogen,midifile,folderkit}
mkdir -p "$out"/{importchoice,samplememory,recovery}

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

# Kit file: the worked example as the editor writes it; LF line ends with Windows-1252 names, four
# zones and a comma in the copyright; records as a hand would write them, which open with warnings.
printf '%b\r\n' 'vst samples,' 'rock,' 'C:\\samples\\rock,' 'jorin vasko,' '' \
  '1,0,0,35,kick1,bd01.wav,0,127,0,0,0,0,0,0,' \
  '3,0,0,38,snare1,sn_hard.wav,100,127,0,0,0,0,0,0,' \
  '3,0,0,38,snare1,sn_soft.wav,0,99,0,0,0,0,0,0,' \
  '7,0,0,42,closeHH,hh_closed.wav,0,127,0,0,0,0,0,1,' '' '-1' '' 'ZB6edit by Weldrin' \
  'register to receive free updates' 'mail to: kits@zb6edit.invalid' > "$out/kitfile/worked.txt"
printf '%b\n' 'vst samples,' 'Gro\xdf,' '/samples/caf\xe9,' '\xa9 me, 2024,' '' \
  '18,0,0,53,cup\x80,a.wav,121,127,0,0,0,0,0,0,' '18,0,0,53,cup\x80,b.wav,96,120,0,0,0,0,0,0,' \
  '18,0,0,53,cup\x80,c\x9f.wav,66,95,0,0,0,0,0,0,' '18,0,0,53,cup\x80,d.wav,0,65,0,0,0,0,0,0,' \
  '-1' > "$out/kitfile/fourzones.txt"
printf '%b\r\n' 'vst samples' 'hand,' ',' ',' ' 3, 0, 0, 38,sn,sn_soft.wav, 0, 99,0,0,0,0,0,0' '' \
  '1,5,0,200,kick,,10,127,0,0,0,0,0,-1,' '3,0,0,40,snare,hard.wav,100,127,0,0,0,0,0,0' \
  '-1' > "$out/kitfile/hand.txt"

# Sound: short tones in the containers and sample formats the loader reads.
sox -n -r 22050 -c 1 -b 16 "$out/sound/mono16.wav" synth 0.01 sine 1000
sox -n -r 48000 -c 2 -b 24 "$out/sound/stereo24.wav" synth 0.01 sine 440
sox -n -r 44100 -c 1 -e floating-point -b 32 "$out/sound/float.wav" synth 0.01 sine 440
sox -n -r 44100 -c 2 -b 16 "$out/sound/stereo16.aiff" synth 0.01 sine 440
sox -n -r 11025 -c 1 -b 8 -e unsigned "$out/sound/u8.wav" synth 0.01 sine 440

# Conversion: what an import can bring in besides WAV and AIFF, and the sound seeds.
sox -n -r 44100 -c 1 -b 16 "$out/conversion/mono16.flac" synth 0.01 sine 440
sox -n -r 48000 -c 2 -b 24 "$out/conversion/stereo24.flac" synth 0.01 sine 440
sox -n -r 22050 -c 1 "$out/conversion/tone.ogg" synth 0.05 sine 440
sox -n -r 8000 -c 1 -e u-law "$out/conversion/ulaw.au" synth 0.01 sine 440
sox -n -r 44100 -c 1 -e floating-point -b 32 "$out/conversion/float.w64" synth 0.01 sine 440
cp "$out"/sound/* "$out/conversion/"
# Analysis: the same sounds, plus one long enough for whole 400 ms loudness blocks.
cp "$out"/sound/* "$out/analysis/"
sox -n -r 8000 -c 2 -b 16 "$out/analysis/long.wav" synth 0.5 sine 1000
# A well-formed file at a rate the loudness measure once wrote past its buffer for.
cp "$(dirname "${BASH_SOURCE[0]}")/../tests/analysis/data/rate-17hz.wav" "$out/analysis/"
# SFZ: inheritance through every header, #define, #include (after a NUL, the included file),
# note names, round robins, choke groups, comments, and paths with "\\" and "..".
cat > "$out/sfz/drums.sfz" <<'SFZ'
// a small kit
<control> default_path=Samples\ label_key38=Snare
#define $KICK 36
<global> loop_mode=one_shot
<master> master_label=drums
<group> group_label=kick key=$KICK
<region> lovel=100 hivel=127 sample=../kick.wav
<region> hivel=99 sample=kick.wav /* soft */
<group> key=d2 group=1 off_by=1 seq_length=2
<region> seq_position=1 sample=Snare.wav
<region> seq_position=2 sample=snare 2.wav
<group> lokey=c#3 hikey=e3 pitch_keycenter=d3 lorand=0 hirand=0.5
<region> sample=tom.wav trigger=release
<effect> type=lpf
SFZ
printf '<region> key=60 sample=kick.wav\n#include "inc.sfz"\n\0<group> key=61 region_label=x\n<region> sample=*sine\n#include "main.sfz"\n' \
  > "$out/sfz/include.sfz"

# Hydrogen: the newer layout with components, the older with layers in the instrument, and the
# oldest with a file name in the instrument.
cat > "$out/hydrogen/drumkit.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<drumkit_info xmlns="http://www.hydrogen-music.org/drumkit">
  <name>seed</name>
  <instrumentList>
    <instrument>
      <id>0</id><name>Kick</name><volume>0.8</volume><muteGroup>-1</muteGroup>
      <midiOutNote>36</midiOutNote>
      <instrumentComponent><component_id>0</component_id><gain>1</gain>
        <layer><filename>kick.wav</filename><min>0.5</min><max>1</max><pitch>1</pitch></layer>
        <layer><filename>Samples/snare.WAV</filename><min>0</min><max>0.5</max></layer>
      </instrumentComponent>
    </instrument>
    <instrument>
      <id>1</id><name>Hat</name><muteGroup>2</muteGroup>
      <layer><filename>hat.flac</filename><min>0</min><max>1</max></layer>
    </instrument>
    <instrument><id>2</id><name>Old</name><filename>old.wav</filename></instrument>
  </instrumentList>
</drumkit_info>
XML

# MIDI files: format 0 with running status and a note-off as velocity 0; format 1 with a tempo
# change in the first track and notes in the second.
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\022\0\231\044\144\0\052\120\060\044\0\030\231\046\177\0\377\057\0' \
  > "$out/midifile/format0.mid"
printf 'MThd\0\0\0\6\0\1\0\2\1\340MTrk\0\0\0\023\0\377\121\3\7\241\040\207\100\377\121\3\17\102\100\0\377\057\0MTrk\0\0\0\014\0\231\044\144\203\140\046\100\0\377\057\0' \
  > "$out/midifile/format1.mid"

# Import choice: the SFZ kit, then steps (untick a layer, move a row, set a key, General MIDI
# keys); and the case once found, a layer whose sample names a folder.
{ cat "$out/sfz/drums.sfz"; printf '\0\002\000\014\001\016\050\007\000'; } > "$out/importchoice/drums"
printf '<region>sample=v <region>lovel=9 sample=/\0\002\000' > "$out/importchoice/folder"

# Sample memory: a memory of both versions for the kit file the target asks about.
printf 'ZB6edit sample memory 2\n/kits/rock.txt\n1\t1\tbd01.wav\t/s/bd01.wav\t1200\t1700000000000000000\t-3.5\n3\t2\tsn.wav\t\t-1\t0\t-inf\n' \
  > "$out/samplememory/levels"
printf 'ZB6edit sample memory 1\n/kits/rock.txt\n1\t1\tbd01.wav\t/s/bd01.wav\t1200\t1700000000000000000\n' \
  > "$out/samplememory/plain"

# Recovery copy: the default kit's layout with a sample and a level on pad 1.
{
  printf '{"format": "zb6edit-recovery", "version": 2, "saved": "2026-12-14T22:50:03Z",\n'
  printf ' "file": "/kits/rock.txt", "sampleDirectory": "C:\\\\samples", "copyright": "jo",\n "pads": ['
  for pad in $(seq 1 18); do
    printf '%s{"name": "pad%d", "key": %d, "zones": 1, "group": 0, "firstSound": %d}' \
      "$([[ $pad == 1 ]] || echo ,)" "$pad" $((34 + pad)) $((4 * (pad - 1) + 1))
  done
  printf '],\n "sounds": [{"file": "bd01.wav", "path": "/s/bd01.wav", "pad": 1, "zone": 1, "level": "-inf"}'
  for _ in $(seq 2 72); do printf ',{"file": "", "path": "", "pad": 0, "zone": 0, "level": 0}'; done
  printf ']}\n'
} > "$out/recovery/copy.json"

# Folder kits: a line per file, bytes of loudness, brightness and ring, then the path (see
# FolderKitFuzzer.cpp). Layers by word and by number, variants by number, a subfolder naming the
# drum, a CB that rings like a crash, a file not taken.
printf '%b\n' '\x96\x50\x08Kick-Hardest.wav' '\x80\x52\x08Kick-Soft.wav' '\x8c\x51\x08Kick-Med.wav' \
  '\x90\x90\x4024Ride-1.flac' '\x70\x92\x4024Ride-2.flac' '\xa0\x60\x08VP Kick 1.wav' \
  '\xa0\xa0\x08VP Kick 2.wav' '\x88\xb0\x04Hats/hh_p.wav' '\x88\xb4\x20Hats/oh_01.wav' \
  '\x80\xb4\x20Hats/oh_02.wav' '\x01\x01\x01!readme.txt' '\x90\x70\x10Snare/03.wav' \
  '\x90\xc0\x50CB_01.aiff' '\x00\x00\x00Silence.wav' > "$out/folderkit/layers.txt"

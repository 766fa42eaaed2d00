#pragma once
// What a drum is called: a sample's or an instrument's name read as a drum class, with the
// General MIDI keys that class plays on, and the keys of a whole kit handed out so that no class
// loses its key to another. No toolkit.
//
// Read: words in any case, split at separators ("_", "-", ".", "/", spaces), at case changes
// ("HiHatClosed") and between letters and digits ("24Ride", "bd1"); glued words ("closehihat",
// "floortom") are found inside a word. Abbreviations (bd, kd, sd, sn, hh, ch, oh, ph, rim,
// xstick, ft, lt, mt, ht, cr, rd, ...), the common drum words of German, French, Spanish,
// Italian and Portuguese, sizes (22", 14 inch), variant numbers and letters. Words in brackets
// (a drum's model) count only when the rest tells nothing; brand words never count.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb6 {

enum class TDrumClass {
  Unknown,
  Kick,
  SideStick,
  Snare,
  Clap,
  ClosedHat,
  PedalHat,
  SemiOpenHat,
  OpenHat,
  Tom,
  Crash,
  Ride,
  RideBell,
  China,
  Splash,
  Cowbell,
  Tambourine,
  Shaker,
  Percussion,
};

// "Kick", "Closed hat", "Tom", ...: the class as the dialogs name it.
std::string DrumClassName(TDrumClass drumClass);

// Whether the class is a hi-hat: such pads cut each other off.
bool IsHat(TDrumClass drumClass);

struct TDrumName {
  TDrumClass Class = TDrumClass::Unknown;
  // The General MIDI keys of the class, the most fitting first; empty for Unknown and for
  // percussion General MIDI has no key for (a cajon).
  std::vector<int> Keys;
  // Toms only: 0 (floor, low, largest) .. 1 (high, smallest), compared between the toms of one
  // kit; NaN-free: a tom that says nothing is 0.5.
  double Pitch = 0.5;
  // The drum's own words for the pad ("Tom Low", "Crash 18", "Kick 2"): the class word, what
  // tells this one from others of its class, and a size or variant number. Brand and model
  // words are left out.
  std::string ShortName;
};

// Cowbells' hits die within a second (0.1 to 0.7 s to 30 dB below the peak in the Debian kits);
// crashes ring for seconds.
inline constexpr double CymbalRingSeconds = 1.2;

// `ringSeconds`, where the sound is known (see RingSeconds in analysis/FolderReading.h), decides
// an abbreviation that names two drums: "CB" is a cowbell, unless it rings longer than
// CymbalRingSeconds, as a crash does. 0: unknown.
TDrumName ClassifyDrum(const std::string& name, double ringSeconds = 0);

// The key each drum plays on, in the order given. A class's own keys go first to its own
// drums, by preference (every drum's first choice before any second choice); a key another
// class owns is taken only when no drum of that class is in the kit. Toms are spread over
// 41 43 45 47 48 50 from the lowest to the highest pitch. Of hi-hats, the semi-open one plays
// on 46 only when the kit has no open hat. What is left over (unknown instruments, a third
// kick, a seventh tom) goes to the keys General MIDI leaves unused: 82 upward, then 34 downward
// (past 80 such drums, all on key 1); never onto a key 35-81 that the map gives a drum.
std::vector<int> AssignDrumKeys(const std::vector<TDrumName>& drums);

// How wide a caption may be on a dome: a pad button is 65 pixels wide and centres its caption
// after a margin of 2 pixels, so a wider one loses letters at both ends.
inline constexpr int DomePixels = 63;
// The width of `text` in the pads' font (Tahoma, 11 pixels, bold; about 7 pixels a letter, 3 a
// space), by the advance of each character: ASCII as the shipped face measures it, 8 pixels for
// any other character.
int DomeTextWidth(std::string_view text);

// The name a pad shows for a drum called `fullName`: the full name when it fits on the dome
// and carries no bracketed model; else shortened, word by word, until it fits.
std::string ShortPadName(const std::string& fullName);

// The short names of a kit's drums: as ShortPadName, a first word that every name shares (the
// kit's name, "VariBreaks Kick 1", "EE_Snare_2") left out.
std::vector<std::string> ShortPadNames(const std::vector<std::string>& fullNames);

// Preference for the 18 pads when a folder holds more instruments: kick, snare, hats, toms,
// cymbals, then percussion and the unknown. Lower sorts first.
int PadPreference(TDrumClass drumClass);

}  // namespace zb6

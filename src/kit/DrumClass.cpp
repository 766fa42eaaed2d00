/*
 * Works out from a drum sample's name what drum it is, which General MIDI keys suit it, and how
 * its name can be cut down to fit a pad. ClassifyDrum splits the name into tokens, looks them up
 * in one word table, gathers what they say as feature bits, and turns those bits into a class, a
 * list of preferred keys and, for toms, a pitch. AssignDrumKeys then takes the classified drums of
 * a whole kit together, because the key a drum gets depends on what the others have taken.
 * ShortPadName and ShortPadNames work on the names alone and use the same word table to drop brand
 * words. Nothing is kept between calls: the tables are constant.
 */
#include "kit/DrumClass.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

#include "kit/Names.h"

namespace zb6 {

namespace {

// What a word tells about the drum.
enum TFeature : unsigned {
  // Each feature is its own bit, so the words of a name can be combined with OR in any order;
  // ClassOf and KeysOf decide later which bits outrank others.
  fKick = 1u << 0,
  fSnare = 1u << 1,
  fRim = 1u << 2,
  fStick = 1u << 3,
  fClap = 1u << 4,
  fHat = 1u << 5,
  fClosed = 1u << 6,
  fOpen = 1u << 7,
  fSemi = 1u << 8,
  fPedal = 1u << 9,
  fTom = 1u << 10,
  fFloor = 1u << 11,
  fLow = 1u << 12,
  fMid = 1u << 13,
  fHigh = 1u << 14,
  fCrash = 1u << 15,
  fRide = 1u << 16,
  fBell = 1u << 17,
  fChina = 1u << 18,
  fSplash = 1u << 19,
  fCowbell = 1u << 20,
  fTamb = 1u << 21,
  fShaker = 1u << 22,
  fCymbal = 1u << 23,
  fShot = 1u << 24,
  fDrum = 1u << 25,
  fBass = 1u << 26,
  fBrand = 1u << 27,
  fPercussion = 1u << 28,
  fMute = 1u << 29,
  // Read only for the whistle and the guiro, where it puts the long sound's key first in KeysOf.
  fLong = 1u << 30,
  // "CB": a cowbell in General MIDI naming, but some kits write it for a crash (see ClassifyDrum).
  fCowbellShort = 1u << 31,
};

// One row of the word table. Text must be in lower case, because the tokens compared with it have
// been through LowerCase.
struct TWord {
  std::string_view Text;
  // 0 marks a word that is known but says nothing about the drum. Such a row still has an effect:
  // ReadWord stops at a whole-word match, so "bottom" and "atom" are never searched for the "tom"
  // at their end.
  unsigned Features;
  // A percussion instrument of the General MIDI map: its keys, the higher or open one first.
  int HighKey = 0;
  // Equal to HighKey when the instrument has a single key, as with "clave" (75, 75). Both stay 0
  // for words without a key of their own.
  int LowKey = 0;
};

// Whole words. Abbreviations of two or three letters count only as whole words.
constexpr std::array kWords{
    // Kick.
    TWord{"kick", fKick}, TWord{"kik", fKick}, TWord{"kck", fKick}, TWord{"bd", fKick},
    TWord{"kd", fKick}, TWord{"bassdrum", fKick}, TWord{"bombo", fKick}, TWord{"bumbo", fKick},
    TWord{"cassa", fKick}, TWord{"basstrommel", fKick}, TWord{"grosse", fKick},
    TWord{"kicks", fKick}, TWord{"bass", fBass}, TWord{"drum", fDrum}, TWord{"trommel", fDrum},
    // Snare.
    TWord{"snare", fSnare}, TWord{"snares", fSnare}, TWord{"sn", fSnare}, TWord{"sd", fSnare},
    TWord{"snr", fSnare}, TWord{"sr", fSnare}, TWord{"caja", fSnare}, TWord{"caixa", fSnare},
    TWord{"redo", fSnare},
    TWord{"redoblante", fSnare}, TWord{"rullante", fSnare}, TWord{"claire", fSnare},
    TWord{"kleine", fSnare}, TWord{"rimshot", fSnare | fShot}, TWord{"shot", fShot},
    TWord{"rimshots", fSnare | fShot},
    // Side stick.
    TWord{"rim", fRim}, TWord{"rs", fRim | fStick}, TWord{"stick", fStick},
    TWord{"sticks", fStick}, TWord{"xstick", fStick}, TWord{"sidestick", fStick},
    TWord{"crossstick", fStick}, TWord{"rimclick", fRim | fStick},
    // Clap.
    TWord{"clap", fClap}, TWord{"claps", fClap}, TWord{"handclap", fClap},
    TWord{"palmas", fClap}, TWord{"klatschen", fClap},
    // Hats.
    TWord{"hat", fHat}, TWord{"hats", fHat}, TWord{"hh", fHat}, TWord{"hihat", fHat},
    TWord{"hhat", fHat}, TWord{"charleston", fHat}, TWord{"charles", fHat},
    TWord{"chimbal", fHat}, TWord{"chh", fHat | fClosed}, TWord{"ch", fHat | fClosed},
    TWord{"hc", fHat | fClosed}, TWord{"ohh", fHat | fOpen}, TWord{"oh", fHat | fOpen},
    TWord{"ho", fHat | fOpen}, TWord{"phh", fHat | fPedal}, TWord{"ph", fHat | fPedal},
    TWord{"hp", fHat | fPedal}, TWord{"pd", fPedal},
    TWord{"closed", fClosed}, TWord{"close", fClosed}, TWord{"cl", fClosed},
    TWord{"cls", fClosed}, TWord{"tight", fClosed}, TWord{"geschlossen", fClosed},
    TWord{"ferme", fClosed}, TWord{"cerrado", fClosed}, TWord{"cerrada", fClosed},
    TWord{"chiuso", fClosed}, TWord{"fechado", fClosed},
    TWord{"open", fOpen}, TWord{"opened", fOpen}, TWord{"op", fOpen}, TWord{"offen", fOpen},
    TWord{"ouvert", fOpen}, TWord{"ouverte", fOpen}, TWord{"abierto", fOpen},
    TWord{"abierta", fOpen}, TWord{"aperto", fOpen}, TWord{"aberto", fOpen},
    TWord{"semi", fSemi}, TWord{"semiopen", fSemi}, TWord{"half", fSemi},
    TWord{"halfopen", fSemi}, TWord{"loose", fSemi},
    TWord{"pedal", fPedal}, TWord{"foot", fPedal}, TWord{"chick", fPedal},
    TWord{"pedale", fPedal}, TWord{"fuss", fPedal},
    // Toms.
    TWord{"tom", fTom}, TWord{"toms", fTom}, TWord{"tomtom", fTom}, TWord{"tm", fTom},
    TWord{"ft", fTom | fFloor}, TWord{"lt", fTom | fLow}, TWord{"mt", fTom | fMid},
    TWord{"ht", fTom | fHigh}, TWord{"floortom", fTom | fFloor}, TWord{"floor", fFloor},
    TWord{"surdo", fTom | fFloor}, TWord{"rack", 0},
    TWord{"low", fLow}, TWord{"lo", fLow}, TWord{"lower", fLow}, TWord{"deep", fLow},
    TWord{"tief", fLow}, TWord{"basse", fLow}, TWord{"bajo", fLow}, TWord{"grave", fLow},
    TWord{"mid", fMid}, TWord{"middle", fMid}, TWord{"med", fMid}, TWord{"medium", fMid},
    TWord{"mitte", fMid}, TWord{"medio", fMid},
    TWord{"high", fHigh}, TWord{"hi", fHigh}, TWord{"hoch", fHigh}, TWord{"alto", fHigh},
    TWord{"aigu", fHigh}, TWord{"acuto", fHigh},
    // Cymbals.
    TWord{"crash", fCrash}, TWord{"crsh", fCrash}, TWord{"cra", fCrash}, TWord{"cr", fCrash}, TWord{"cc", fCrash},
    TWord{"ride", fRide}, TWord{"rd", fRide}, TWord{"rc", fRide}, TWord{"bow", fRide},
    TWord{"bell", fBell}, TWord{"bl", fBell}, TWord{"cup", fBell}, TWord{"glocke", fBell},
    TWord{"china", fChina}, TWord{"chinese", fChina}, TWord{"chn", fChina},
    TWord{"splash", fSplash}, TWord{"spl", fSplash},
    TWord{"cymbal", fCymbal}, TWord{"cym", fCymbal}, TWord{"cy", fCymbal},
    TWord{"becken", fCymbal}, TWord{"cymbale", fCymbal}, TWord{"platillo", fCymbal},
    TWord{"piatto", fCymbal}, TWord{"prato", fCymbal},
    // Percussion.
    TWord{"cowbell", fCowbell}, TWord{"cb", fCowbellShort}, TWord{"cow", fCowbell},
    TWord{"cencerro", fCowbell}, TWord{"campana", fCowbell},
    TWord{"tambourine", fTamb}, TWord{"tamb", fTamb}, TWord{"tambo", fTamb},
    TWord{"tamborine", fTamb}, TWord{"tambourin", fTamb}, TWord{"pandereta", fTamb},
    TWord{"pandeiro", fTamb},
    TWord{"shaker", fShaker}, TWord{"shake", fShaker}, TWord{"shk", fShaker},
    TWord{"maraca", fShaker, 70, 70}, TWord{"maracas", fShaker, 70, 70},
    TWord{"cabasa", fShaker, 69, 69},
    TWord{"vibraslap", fPercussion, 58, 58}, TWord{"bongo", fPercussion, 60, 61},
    TWord{"bongos", fPercussion, 60, 61}, TWord{"conga", fPercussion, 63, 64},
    TWord{"congas", fPercussion, 63, 64}, TWord{"tumba", fPercussion, 64, 64},
    TWord{"timbale", fPercussion, 65, 66}, TWord{"timbales", fPercussion, 65, 66},
    TWord{"agogo", fPercussion, 67, 68}, TWord{"whistle", fPercussion, 71, 72},
    TWord{"guiro", fPercussion, 73, 74}, TWord{"clave", fPercussion, 75, 75},
    TWord{"claves", fPercussion, 75, 75}, TWord{"woodblock", fPercussion, 76, 77},
    TWord{"block", fPercussion, 76, 77}, TWord{"cuica", fPercussion, 79, 78},
    TWord{"triangle", fPercussion, 81, 80}, TWord{"triangolo", fPercussion, 81, 80},
    TWord{"cajon", fPercussion}, TWord{"djembe", fPercussion}, TWord{"snap", fPercussion},
    TWord{"snaps", fPercussion}, TWord{"fingersnap", fPercussion}, TWord{"waterglass", fPercussion},
    TWord{"sangban", fPercussion}, TWord{"dununba", fPercussion}, TWord{"kenkeni", fPercussion},
    TWord{"tabla", fPercussion}, TWord{"darbuka", fPercussion}, TWord{"udu", fPercussion},
    TWord{"mute", fMute}, TWord{"muted", fMute}, TWord{"short", 0}, TWord{"long", fLong},
    // Brands and the model words of their drums: never what the drum is.
    TWord{"tama", fBrand}, TWord{"pearl", fBrand}, TWord{"paiste", fBrand},
    TWord{"zildjian", fBrand}, TWord{"sabian", fBrand}, TWord{"meinl", fBrand},
    TWord{"ludwig", fBrand}, TWord{"gretsch", fBrand}, TWord{"yamaha", fBrand},
    TWord{"sonor", fBrand}, TWord{"dw", fBrand}, TWord{"mapex", fBrand},
    TWord{"roland", fBrand}, TWord{"istanbul", fBrand}, TWord{"ufip", fBrand},
    TWord{"zagrebin", fBrand}, TWord{"premier", fBrand}, TWord{"slingerland", fBrand},
    TWord{"rogers", fBrand}, TWord{"remo", fBrand}, TWord{"evans", fBrand},
    TWord{"bosphorus", fBrand}, TWord{"superstar", fBrand}, TWord{"custom", fBrand},
    TWord{"maple", fBrand}, TWord{"birch", fBrand}, TWord{"alpha", fBrand},
    TWord{"rude", fBrand}, TWord{"signature", fBrand}, TWord{"vintage", fBrand},
    TWord{"bottom", 0}, TWord{"atom", 0}, TWord{"stereo", 0}, TWord{"mono", 0}, TWord{"mic", 0}, TWord{"mics", 0},
};

// Words found inside a longer word ("closehihat", "jsnare", "tomhi2" is split already); only
// those long or telling enough not to hide in other words.
constexpr std::array<std::string_view, 30> kGluedWords{
    "kick",  "snare",  "hihat",  "clap",    "crash",   "splash", "china",   "cowbell",
    "tamb",  "shaker", "cymbal", "rimshot", "stick",   "closed", "close",   "open",
    "pedal", "floor",  "bell",   "ride",    "bassdrum", "conga", "bongo",   "agogo",
    "tom",   "hat",    "semi",   "high",    "low",     "mid"};

// Exact match by a linear search, so the caller passes lower-case text. The result points into the
// constant table and stays valid; null means the word is unknown.
const TWord* FindWord(std::string_view text) {
  for (const TWord& word : kWords)
    if (word.Text == text) return &word;
  return nullptr;
}

// A run of letters or a run of digits, never a mixture, because Tokens cuts wherever the two meet.
struct TToken {
  std::string Text;  // lower case
  // Tells Read to take Text as a value instead of looking it up as a word.
  bool Number = false;
  // A size: a number followed by an inch mark or "in"/"inch".
  bool Size = false;
};

// Splits at separators, case changes and letter/digit changes.
std::vector<TToken> Tokens(std::string_view name) {
  // For example, HHClosed14" gives "hh", "closed" and "14": the C follows two capitals and
  // precedes a small letter, the 1 is a change from letter to digit, and the inch mark turns the
  // 14 into a size.
  std::vector<TToken> tokens;
  std::string current;
  enum class TKind { None, Lower, Upper, Digit } last = TKind::None;
  const auto flush = [&] {
    if (current.empty()) return;
    // The first character decides for the whole token, since a change between letters and digits
    // has already forced a flush.
    TToken token;
    token.Number = std::isdigit(static_cast<unsigned char>(current[0])) != 0;
    token.Text = LowerCase(current);
    tokens.push_back(std::move(token));
    current.clear();
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A byte from 0x80 up that is not classed as a capital counts as a small letter, so the bytes
    // of an accented UTF-8 character stay together in their word. What remains None is a separator
    // and is dropped.
    TKind kind = TKind::None;
    if (std::isdigit(c) != 0)
      kind = TKind::Digit;
    else if (std::isupper(c) != 0)
      kind = TKind::Upper;
    else if (std::islower(c) != 0 || c >= 0x80)
      kind = TKind::Lower;
    if (kind == TKind::None) {
      // The flush has to come before the inch mark is tested: it is what puts the number just read
      // at the back of the list.
      flush();
      if ((c == '"' || c == '\'') && !tokens.empty() && tokens.back().Number)
        tokens.back().Size = true;
      last = kind;
      continue;
    }
    const bool digitChange = (kind == TKind::Digit) != (last == TKind::Digit) && last != TKind::None;
    // "HiHat": a capital after a small letter starts a word; "HHClosed": a capital followed by
    // a small letter after capitals starts one too.
    const bool caseChange =
        (kind == TKind::Upper && last == TKind::Lower) ||
        (kind == TKind::Upper && last == TKind::Upper && i + 1 < name.size() &&
         std::islower(static_cast<unsigned char>(name[i + 1])) != 0 && current.size() > 1);
    // A single capital before a capitalised word does not split off, because the case test wants
    // more than one character in hand: "HHat" stays whole as "hhat", which the table knows,
    // instead of becoming "h" and "hat".
    if (digitChange || caseChange) flush();
    current += static_cast<char>(c);
    last = kind;
  }
  // The last word has no separator after it to push it out.
  flush();
  // A size written "14in" or "14 inch" arrives as two tokens, so it can be recognised only once
  // all the tokens are there. The unit stays in the list as a word.
  for (std::size_t i = 1; i < tokens.size(); ++i)
    if (tokens[i - 1].Number && (tokens[i].Text == "in" || tokens[i].Text == "inch"))
      tokens[i - 1].Size = true;
  return tokens;
}

// What all the words of a name say together. Features accumulate, while the keys, the number and
// the size keep the first value found.
struct TReading {
  unsigned Features = 0;
  int HighKey = 0;
  int LowKey = 0;
  // The first variant number, the first size.
  std::optional<int> Number;
  // In inches as far as TomPitch is concerned, and kept apart from Number because the two run
  // opposite ways to a drummer's eye: both lower the pitch as they grow, but on different scales.
  std::optional<int> Size;
};

// Adds one lower-case word to the reading. A whole-word match settles it; otherwise words of four
// letters or more are searched for glued words, and several may count: "closehihat" yields fClosed
// from "close" and fHat from "hihat".
void ReadWord(const std::string& text, TReading& reading) {
  if (const TWord* word = FindWord(text)) {
    reading.Features |= word->Features;
    // The two keys are copied as a pair and only from the first instrument named, so a later word
    // cannot mix its low key with another's high one.
    if (word->HighKey != 0 && reading.HighKey == 0) {
      reading.HighKey = word->HighKey;
      reading.LowKey = word->LowKey;
    }
    return;
  }
  // "tomhi", "hhclosed", "jsnare", "closehihat": known words inside.
  if (text.size() < 4) {
    // "t1", "t2": a tom's number after a lone "t" is read by the caller.
    return;
  }
  // "hh" is too short to search for anywhere in a word, so it counts only at the start: "hhclosed"
  // becomes a hat here and closed through the loop below.
  if (text.rfind("hh", 0) == 0) reading.Features |= fHat;
  for (std::string_view glued : kGluedWords) {
    // Only the first place where the glued word occurs is looked at.
    const std::size_t at = text.find(glued);
    if (at == std::string::npos) continue;
    // "tom" and "hat" only at an end of the word: not in "bottom", "what".
    if ((glued == "tom" || glued == "hat" || glued == "low" || glued == "mid" ||
         glued == "high") &&
        at != 0 && at + glued.size() != text.size())
      continue;
    if (const TWord* word = FindWord(glued)) {
      reading.Features |= word->Features;
      if (word->HighKey != 0 && reading.HighKey == 0) {
        reading.HighKey = word->HighKey;
        reading.LowKey = word->LowKey;
      }
    }
  }
  // This takes fHigh out of the whole reading, so it also undoes a "high" from an earlier token.
  if (text.find("hihat") != std::string::npos) reading.Features &= ~fHigh;
}

// Folds the tokens into one reading. The two passes over neighbouring tokens come after the word
// loop because they correct or refine its result: the "hi" of "hi hat" has already set fHigh by
// then, and it is removed unless a tom is named too.
TReading Read(const std::vector<TToken>& tokens) {
  TReading reading;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TToken& token = tokens[i];
    if (token.Number) {
      // Six digits at most are converted, so a long serial number cannot overflow an int. Leading
      // zeros vanish: "02" is 2.
      const int value = std::atoi(token.Text.substr(0, 6).c_str());
      if (token.Size) {
        if (!reading.Size) reading.Size = value;
      } else if (!reading.Number) {
        reading.Number = value;
      }
      continue;
    }
    // "t1", "K_02": a tom, a kick by number.
    if (token.Text == "t" && i + 1 < tokens.size() && tokens[i + 1].Number) reading.Features |= fTom;
    // A lone "k" is not in the word table, since without a number after it the letter says too
    // little.
    if (token.Text == "k" && i + 1 < tokens.size() && tokens[i + 1].Number) reading.Features |= fKick;
    ReadWord(token.Text, reading);
  }
  // "hh_p", "hat o": a letter after a hat word says which hat.
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    // Only the exact tokens "hh" and "hat" qualify. "HH_P" becomes "hh" and "p", which sets fPedal
    // and leads ClassOf to PedalHat.
    const std::string& before = tokens[i - 1].Text;
    if (before != "hh" && before != "hat") continue;
    if (tokens[i].Text == "p") reading.Features |= fPedal;
    if (tokens[i].Text == "o") reading.Features |= fOpen;
    if (tokens[i].Text == "c") reading.Features |= fClosed;
  }
  // "hi hat", "hi-hat": the "hi" is the hat's, not a pitch.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i].Text == "hi" && (tokens[i + 1].Text == "hat" || tokens[i + 1].Text == "hats"))
      reading.Features &= ~fHigh | ((reading.Features & fTom) != 0 ? fHigh : 0u);
  return reading;
}

bool Any(unsigned features, unsigned of) {
  return (features & of) != 0;
}

// The order of the tests is the ranking between features, so moving one changes results. Anything
// that mentions a hat is a hat, whatever else is named, and a bare hat counts as closed.
TDrumClass ClassOf(const TReading& r) {
  const unsigned f = r.Features;
  if (Any(f, fHat)) {
    if (Any(f, fPedal)) return TDrumClass::PedalHat;
    // Tested before open, so that "half open hat" comes out as semi-open.
    if (Any(f, fSemi)) return TDrumClass::SemiOpenHat;
    if (Any(f, fOpen)) return TDrumClass::OpenHat;
    return TDrumClass::ClosedHat;
  }
  // "bass" alone is not enough for a kick; it needs "drum" beside it, in any order.
  if (Any(f, fKick) || (Any(f, fBass) && Any(f, fDrum))) return TDrumClass::Kick;
  // Ahead of the side stick, so "Snare Rim" remains a snare; KeysOf then uses the rim bit to
  // prefer key 40.
  if (Any(f, fSnare)) return TDrumClass::Snare;
  if (Any(f, fStick) || Any(f, fRim)) return TDrumClass::SideStick;
  if (Any(f, fClap)) return TDrumClass::Clap;
  // Ahead of the bell tests, because "Cow Bell" sets both fCowbell and fBell.
  if (Any(f, fCowbell | fCowbellShort)) return TDrumClass::Cowbell;
  if (Any(f, fTamb)) return TDrumClass::Tambourine;
  if (Any(f, fShaker)) return TDrumClass::Shaker;
  // Maracas and cabasa carry a HighKey as well, but their fShaker bit has already sent them to
  // Shaker above.
  if (r.HighKey != 0 || Any(f, fPercussion)) return TDrumClass::Percussion;
  if (Any(f, fChina)) return TDrumClass::China;
  if (Any(f, fSplash)) return TDrumClass::Splash;
  if (Any(f, fBell) && Any(f, fRide | fCrash | fCymbal)) return TDrumClass::RideBell;
  // A "Crash/Ride" sets both bits and is taken as a crash, which works only while this test stands
  // before the plain ride.
  if (Any(f, fRide) && Any(f, fCrash)) return TDrumClass::Crash;
  if (Any(f, fRide)) return TDrumClass::Ride;
  if (Any(f, fCrash | fCymbal)) return TDrumClass::Crash;
  if (Any(f, fBell)) return TDrumClass::RideBell;
  // Toms come late because their words are weak evidence; "floor" on its own is enough to get
  // here.
  if (Any(f, fTom | fFloor)) return TDrumClass::Tom;
  // A pedal with no other drum named is taken for the hat's pedal, while "Kick Pedal" has already
  // left as a kick.
  if (Any(f, fPedal)) return TDrumClass::PedalHat;
  return TDrumClass::Unknown;
}

// The keys a drum would accept, best first; AssignDrumKeys gives it the first one still free. An
// empty list leaves the drum to the borrowed or spare keys there.
std::vector<int> KeysOf(TDrumClass drumClass, const TReading& r) {
  const unsigned f = r.Features;
  switch (drumClass) {
    case TDrumClass::Kick: return {36, 35};
    case TDrumClass::SideStick: return {37};
    case TDrumClass::Snare: return Any(f, fShot) || Any(f, fRim) ? std::vector{40, 38} : std::vector{38, 40};
    case TDrumClass::Clap: return {39};
    case TDrumClass::ClosedHat: return {42};
    case TDrumClass::PedalHat: return {44};
    // A semi-open hat borrows 46 only from a kit without an open hat (see AssignDrumKeys).
    case TDrumClass::SemiOpenHat: return {};
    case TDrumClass::OpenHat: return {46};
    // AssignDrumKeys does not walk this list for toms; it places them by Pitch over the same six
    // keys.
    case TDrumClass::Tom: return {41, 43, 45, 47, 48, 50};
    case TDrumClass::Crash: return {49, 57};
    case TDrumClass::Ride: return {51, 59};
    case TDrumClass::RideBell: return {53};
    case TDrumClass::China: return {52};
    case TDrumClass::Splash: return {55};
    case TDrumClass::Cowbell: return {56};
    case TDrumClass::Tambourine: return {54};
    case TDrumClass::Shaker:
      // Only the cabasa brings a HighKey of 69; maracas (70) and plain shakers (0) start from 70.
      return r.HighKey == 69 ? std::vector{69, 70} : std::vector{70, 69};
    case TDrumClass::Percussion: {
      // Instruments such as "cajon" are known as percussion but have no key in the table.
      if (r.HighKey == 0) return {};
      if (r.HighKey == r.LowKey) return {r.HighKey};
      // The conga's open high (63) and its low (64); muted, its muted high (62).
      if (r.HighKey == 63 && Any(f, fMute)) return {62, 63, 64};
      if (r.HighKey == 63) return Any(f, fLow) ? std::vector{64, 63, 62} : std::vector{63, 64, 62};
      // Whistle and guiro: short first, long by the word; cuica and triangle: open first.
      if (r.HighKey == 79 || r.HighKey == 81)
        return Any(f, fMute) ? std::vector{r.LowKey, r.HighKey} : std::vector{r.HighKey, r.LowKey};
      if (r.HighKey == 71 || r.HighKey == 73)
        return Any(f, fLong) ? std::vector{r.LowKey, r.HighKey} : std::vector{r.HighKey, r.LowKey};
      // For the remaining pairs "low" swaps the order: "Bongo" gives 60 then 61, "Low Bongo" gives
      // 61 then 60.
      return Any(f, fLow) ? std::vector{r.LowKey, r.HighKey} : std::vector{r.HighKey, r.LowKey};
    }
    case TDrumClass::Unknown: break;
  }
  return {};
}

// Height of a tom from 0 (lowest) to 1 (highest), used to order the toms of a kit. Words outrank a
// size and a size outranks a number: a 12 inch tom gets (18 - 12) / 10 = 0.6, and "Tom 2" without
// a size gets 1 - 0.2 = 0.8.
double TomPitch(const TReading& r) {
  const unsigned f = r.Features;
  // A high floor tom stays below a low tom's 0.25, so floor toms named by word sort beneath the
  // others.
  if (Any(f, fFloor)) return Any(f, fHigh) ? 0.1 : 0.0;
  if (Any(f, fLow)) return 0.25;
  if (Any(f, fMid)) return 0.5;
  if (Any(f, fHigh)) return 0.9;
  // Larger drums sound lower: 8" high .. 18" floor.
  if (r.Size) return std::clamp((18.0 - *r.Size) / 10.0, 0.0, 1.0);
  // Drummers count toms from the highest: tom 1 is the small rack tom.
  if (r.Number) return std::clamp(1.0 - (*r.Number - 1) * 0.2, 0.0, 1.0);
  // With no hint at all the tom is placed like a mid tom.
  return 0.5;
}

// Cuts white space at both ends; a blank text becomes empty. The lambda takes an unsigned char
// because isspace must not be given a negative value, which a byte of UTF-8 could be.
std::string Trimmed(std::string text) {
  const auto notSpace = [](unsigned char c) { return std::isspace(c) == 0; };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  return text;
}

// The name outside brackets, and what stands inside them.
std::pair<std::string, std::string> SplitBrackets(const std::string& name) {
  // For example, Snare (14" Pearl) gives "Snare" and 14" Pearl. Round and square brackets share
  // one depth count, and a bracket that is never closed sends the rest of the name inside.
  std::string outside;
  std::string inside;
  int depth = 0;
  for (char c : name) {
    if (c == '(' || c == '[') {
      ++depth;
      // The space keeps neighbouring groups apart: "[A](B)" reads "A B" and not "AB". Trimmed
      // removes the leading one.
      inside += ' ';
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else {
      (depth > 0 ? inside : outside) += c;
    }
  }
  return {Trimmed(outside), Trimmed(inside)};
}

// Cuts for display, not for recognition: unlike Tokens it keeps the case, and it leaves "Hi-Hat"
// and "Crash/Ride" in one piece.
std::vector<std::string> SpaceWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '_' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      // After the move the string's content is unspecified, so it has to be cleared before it
      // collects the next word.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Empty words are passed over, so they cause no doubled separator.
std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string text;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    if (!text.empty()) text += between;
    text += word;
  }
  return text;
}

// Shorter spellings, tried in this order until the name fits.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kShorter{{
    {"hi-hat", "HH"},   {"hihat", "HH"},   {"rimshot", "Rim"}, {"semiopen", "Semi"},
    {"semi-open", "Semi"}, {"tambourine", "Tamb"}, {"cowbell", "Cowbl"}, {"closed", "Cl"},
    {"pedal", "Ped"},   {"crash", "Cr"},   {"snare", "Sn"},    {"high", "Hi"},
    {"low", "Lo"},      {"medium", "Mid"}, {"floor", "Fl"},    {"open", "Op"},
    {"ride", "Rd"},     {"splash", "Spl"}, {"china", "Chn"},   {"hat", "HH"},
}};

// One word shortened by the first spelling that applies, within "/" parts ("Crash/Ride").
bool Shorten(std::string& word, std::string_view from, std::string_view to) {
  // The position found in the lower-case copy is used on the word itself, so LowerCase must keep
  // every byte in its place.
  std::string lower = LowerCase(word);
  const std::size_t at = lower.find(from);
  if (at == std::string::npos) return false;
  // The match must fill a whole part between "/" or "-" marks: "Crash/Ride" becomes "Cr/Ride" and
  // later "Cr/Rd", while the "ride" in "Pride" is left alone.
  const bool startsPart = at == 0 || lower[at - 1] == '/' || lower[at - 1] == '-';
  const std::size_t end = at + from.size();
  const bool endsPart = end == lower.size() || lower[end] == '/' || lower[end] == '-';
  if (!startsPart || !endsPart) return false;
  word.replace(at, from.size(), to);
  return true;
}

}  // namespace

// Estimated pixel width of a pad caption. Characters outside the table count 8 pixels each: "é" is
// two bytes in UTF-8, of which the first adds 8 and the second nothing.
int DomeTextWidth(std::string_view text) {
  // Advances of ' ' .. '~' in Tahoma bold at 11 pixels.
  static constexpr std::array<int, 95> kAdvance{
    3, 4, 5, 9, 7, 13, 9, 3, 5, 5, 7, 9, 3, 5, 3, 6,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4, 4, 9, 9, 9, 6,
    10, 8, 8, 7, 8, 7, 6, 8, 8, 5, 6, 8, 6, 10, 8, 8,
    7, 8, 8, 7, 7, 8, 7, 11, 8, 7, 7, 5, 6, 5, 9, 7,
    6, 7, 7, 6, 7, 7, 4, 7, 7, 3, 4, 7, 3, 10, 7, 7,
    7, 7, 5, 6, 5, 7, 6, 10, 7, 6, 6, 7, 7, 7, 9,
  };
  int width = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127)
      width += kAdvance[byte - 32];
    else if (byte >= 0xC0 || byte < 0x80)
      width += 8;  // one per code point: continuation bytes add nothing
  }
  return width;
}

std::string DrumClassName(TDrumClass drumClass) {
  switch (drumClass) {
    case TDrumClass::Unknown: return "Unknown";
    case TDrumClass::Kick: return "Kick";
    case TDrumClass::SideStick: return "Side stick";
    case TDrumClass::Snare: return "Snare";
    case TDrumClass::Clap: return "Clap";
    case TDrumClass::ClosedHat: return "Closed hat";
    case TDrumClass::PedalHat: return "Pedal hat";
    case TDrumClass::SemiOpenHat: return "Semi-open hat";
    case TDrumClass::OpenHat: return "Open hat";
    case TDrumClass::Tom: return "Tom";
    case TDrumClass::Crash: return "Crash";
    case TDrumClass::Ride: return "Ride";
    case TDrumClass::RideBell: return "Ride bell";
    case TDrumClass::China: return "China";
    case TDrumClass::Splash: return "Splash";
    case TDrumClass::Cowbell: return "Cowbell";
    case TDrumClass::Tambourine: return "Tambourine";
    case TDrumClass::Shaker: return "Shaker";
    case TDrumClass::Percussion: return "Percussion";
  }
  // Catches a value that no case names, so the function returns a usable text for any input.
  return "Unknown";
}

bool IsHat(TDrumClass drumClass) {
  return drumClass == TDrumClass::ClosedHat || drumClass == TDrumClass::PedalHat ||
         drumClass == TDrumClass::SemiOpenHat || drumClass == TDrumClass::OpenHat;
}

// A rank from 0 for the kick to 7 for an unknown drum. Related classes share a rank, so sorting by
// it leaves their order among themselves open.
int PadPreference(TDrumClass drumClass) {
  switch (drumClass) {
    case TDrumClass::Kick: return 0;
    case TDrumClass::Snare: return 1;
    case TDrumClass::SideStick:
    case TDrumClass::Clap: return 2;
    case TDrumClass::ClosedHat:
    case TDrumClass::PedalHat:
    case TDrumClass::SemiOpenHat:
    case TDrumClass::OpenHat: return 3;
    case TDrumClass::Tom: return 4;
    case TDrumClass::Crash:
    case TDrumClass::Ride:
    case TDrumClass::RideBell:
    case TDrumClass::China:
    case TDrumClass::Splash: return 5;
    case TDrumClass::Cowbell:
    case TDrumClass::Tambourine:
    case TDrumClass::Shaker:
    case TDrumClass::Percussion: return 6;
    case TDrumClass::Unknown: break;
  }
  return 7;
}

// The name outside the brackets decides, and the bracketed words are consulted for the class only
// when it says nothing. ringSeconds matters solely for a drum known as a cowbell through "CB"
// alone.
TDrumName ClassifyDrum(const std::string& name, double ringSeconds) {
  const auto [outside, inside] = SplitBrackets(name);
  TReading reading = Read(Tokens(outside));
  TDrumClass drumClass = ClassOf(reading);
  const TReading within = Read(Tokens(inside));
  if (drumClass == TDrumClass::Unknown) {
    // The bits are merged, not replaced, so halves can complete each other: "Bass (Drum)" has
    // fBass outside and fDrum inside, and only together do they make a kick.
    reading.Features |= within.Features;
    if (reading.HighKey == 0) {
      reading.HighKey = within.HighKey;
      reading.LowKey = within.LowKey;
    }
    drumClass = ClassOf(reading);
  }
  // A size in brackets counts even when the class is already known: Tom (16") gets the pitch (18 -
  // 16) / 10 = 0.2. A plain number in brackets is not taken over.
  if (!reading.Size) reading.Size = within.Size;
  // A cowbell's hit dies within a second; "CB" that rings on like a cymbal is a crash.
  if (drumClass == TDrumClass::Cowbell && !Any(reading.Features, fCowbell) &&
      ringSeconds > CymbalRingSeconds)
    drumClass = TDrumClass::Crash;
  TDrumName drum;
  drum.Class = drumClass;
  // Must follow the cowbell correction, so that a "CB" turned into a crash gets the crash keys.
  drum.Keys = KeysOf(drumClass, reading);
  if (drumClass == TDrumClass::Tom) drum.Pitch = TomPitch(reading);
  // Takes the full name, because ShortPadName looks for a size in the brackets itself.
  drum.ShortName = ShortPadName(name);
  return drum;
}

// Shortens step by step and returns at the first text that fits: drop the brackets, drop brand
// words, join "Hi Hat", abbreviate word by word, remove the spaces, and finally cut off the end.
std::string ShortPadName(const std::string& fullName) {
  const auto [outside, inside] = SplitBrackets(fullName);
  // A name that stands wholly in brackets is shown by what is inside them. A blank name gives an
  // empty caption.
  std::vector<std::string> words = SpaceWords(outside.empty() ? inside : outside);
  if (words.empty()) return {};
  // The advances are whole pixels of fractional ones: a caption may draw a pixel wider.
  const auto fits = [](const std::string& text) { return DomeTextWidth(text) + 1 <= DomePixels; };
  // The size the brackets give ("18\""), when the name itself has no number.
  std::string size;
  const TReading within = Read(Tokens(inside));
  // Any digit in the name rules the size out, so Tom 1 (12") does not turn into a confusing "Tom 1
  // 12".
  const bool hasNumber = std::any_of(words.begin(), words.end(), [](const std::string& word) {
    return std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
  });
  if (within.Size && !hasNumber) size = std::to_string(*within.Size);
  // Adds the size only if the result still fits. Without it the text may be too wide, which is why
  // the caller tests the result again.
  const auto withSize = [&](std::vector<std::string> base) {
    if (!size.empty()) {
      base.push_back(size);
      if (fits(Joined(base, " "))) return Joined(base, " ");
      base.pop_back();
    }
    return Joined(base, " ");
  };
  if (inside.empty() && fits(Joined(words, " "))) return Joined(words, " ");
  std::string text = withSize(words);
  if (fits(text)) return text;
  // Brand words go first, unless nothing else is left.
  std::vector<std::string> kept;
  for (const std::string& word : words) {
    const TWord* known = FindWord(LowerCase(word));
    // The bits must be exactly fBrand, so a word that also named a drum would be kept.
    if (known == nullptr || known->Features != fBrand) kept.push_back(word);
  }
  // A name made of nothing but brand words keeps them, as an empty caption would say less.
  if (!kept.empty()) words = kept;
  text = withSize(words);
  if (fits(text)) return text;
  // "Hi Hat" is one word on a dome.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (LowerCase(words[i]) == "hi" && LowerCase(words[i + 1]).rfind("hat", 0) == 0) {
      // Whatever follows "hat" is kept, so "Hi Hats" becomes "HHs". The prefix test guarantees the
      // three characters that substr skips.
      words[i] = "HH" + words[i + 1].substr(3);
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  }
  text = Joined(words, " ");
  if (fits(text)) return text;
  for (const auto& [from, to] : kShorter) {
    // Each spelling is applied to all words before the width is measured again. The order of the
    // table matters too: "hi-hat" comes before "hat", which would otherwise turn "Hi-Hat" into
    // "Hi-HH".
    for (std::string& word : words) Shorten(word, from, to);
    text = Joined(words, " ");
    if (fits(text)) return text;
  }
  // Giving up the spaces comes before giving up letters.
  text = Joined(words, "");
  // Cut at a character's start, so that UTF-8 stays whole.
  while (!text.empty() && !fits(text)) {
    // Every pass removes at least one byte, so the loop ends; stepping back over continuation
    // bytes removes an accented character as a whole.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

// Shortens the names of a kit after removing a common first word: "EE_Kick_1" and "EE_Snare_2" go
// on as "Kick_1" and "Snare_2". With a single name there is nothing to compare, so it is left as
// it is.
std::vector<std::string> ShortPadNames(const std::vector<std::string>& fullNames) {
  // A first word all names share is the kit's ("VariBreaks Kick 1", "EE_Snare_2").
  std::string shared;
  bool allShare = fullNames.size() > 1;
  for (const std::string& name : fullNames) {
    const std::size_t end = name.find_first_of(" _");
    // Every name needs a first word, a separator and something after it. This also makes the later
    // cut at shared.size() + 1 valid for each name.
    if (end == std::string::npos || end == 0 || end + 1 >= name.size()) {
      allShare = false;
      break;
    }
    const std::string first = name.substr(0, end);
    if (shared.empty()) shared = first;
    if (first != shared) {
      allShare = false;
      break;
    }
  }
  std::vector<std::string> names;
  for (const std::string& name : fullNames)
    names.push_back(ShortPadName(allShare ? Trimmed(name.substr(shared.size() + 1)) : name));
  return names;
}

// Returns one key per drum, in the order of the input. Toms go first, then the drums' own choices,
// then borrowed keys, then spare ones; each step fills only what is still open, so the order of
// the steps is the order of priority.
std::vector<int> AssignDrumKeys(const std::vector<TDrumName>& drums) {
  // 0 means that no key has been given yet; the later steps test for it.
  std::vector<int> keys(drums.size(), 0);
  std::set<int> taken;
  const auto has = [&](TDrumClass drumClass) {
    return std::any_of(drums.begin(), drums.end(),
                       [&](const TDrumName& d) { return d.Class == drumClass; });
  };

  // Toms: spread over the tom keys by pitch, the source's order breaking ties.
  std::vector<std::size_t> toms;
  for (std::size_t i = 0; i < drums.size(); ++i)
    if (drums[i].Class == TDrumClass::Tom) toms.push_back(i);
  // Lowest pitch first, to match the rising order of kTomKeys.
  std::stable_sort(toms.begin(), toms.end(),
                   [&](std::size_t a, std::size_t b) { return drums[a].Pitch < drums[b].Pitch; });
  constexpr std::array kTomKeys{41, 43, 45, 47, 48, 50};
  // Handled apart because the spread below divides by the number of toms less one.
  if (toms.size() == 1) {
    keys[toms[0]] = 45;
  } else {
    for (std::size_t t = 0; t < toms.size() && t < kTomKeys.size(); ++t) {
      // Halves round down: the middle of three toms plays on 45, the low tom.
      const double place = static_cast<double>(t) * (kTomKeys.size() - 1) /
                           static_cast<double>(toms.size() - 1);
      // Three toms have the places 0, 2.5 and 5, which become the slots 0, 2 and 5 and so the keys
      // 41, 45 and 50. Two toms take the ends, 41 and 50.
      const auto slot = static_cast<std::size_t>(std::ceil(place - 0.5));
      keys[toms[t]] = kTomKeys[slot];
    }
  }
  // The toms' keys are reserved before any other drum chooses.
  for (int key : keys)
    if (key != 0) taken.insert(key);

  // Every drum's first choice, then every second choice, ...
  for (std::size_t choice = 0; choice < 4; ++choice) {
    for (std::size_t i = 0; i < drums.size(); ++i) {
      if (keys[i] != 0 || drums[i].Class == TDrumClass::Tom) continue;
      if (choice >= drums[i].Keys.size()) continue;
      const int key = drums[i].Keys[choice];
      // insert reports whether the key was still free, so testing and reserving are one step.
      if (taken.insert(key).second) keys[i] = key;
    }
  }

  // Borrowed keys: a neighbour's, when the kit has no drum of that class.
  struct TBorrow {
    // The class in need, the class the key belongs to, and the key. The rows are tried from top to
    // bottom, so a crash left over tries the splash's 55 before the china's 52.
    TDrumClass Borrower;
    TDrumClass Owner;
    int Key;
  };
  constexpr std::array kBorrows{
      TBorrow{TDrumClass::SemiOpenHat, TDrumClass::OpenHat, 46},
      TBorrow{TDrumClass::ClosedHat, TDrumClass::PedalHat, 44},
      TBorrow{TDrumClass::PedalHat, TDrumClass::ClosedHat, 42},
      TBorrow{TDrumClass::Crash, TDrumClass::Splash, 55},
      TBorrow{TDrumClass::Crash, TDrumClass::China, 52},
      TBorrow{TDrumClass::Ride, TDrumClass::RideBell, 53},
      TBorrow{TDrumClass::RideBell, TDrumClass::Ride, 59},
      TBorrow{TDrumClass::SideStick, TDrumClass::Snare, 40},
  };
  for (const TBorrow& borrow : kBorrows) {
    // One drum of the owning class anywhere in the kit blocks the loan, even if that drum ended up
    // on a different key.
    if (has(borrow.Owner)) continue;
    // The key is inserted last in the test, after the drum is known to need it; otherwise it would
    // be reserved for nobody. Only the first matching drum gets it.
    for (std::size_t i = 0; i < drums.size(); ++i)
      if (keys[i] == 0 && drums[i].Class == borrow.Borrower && taken.insert(borrow.Key).second)
        keys[i] = borrow.Key;
  }

  // The rest: keys General MIDI gives no drum.
  int next = 82;
  // Used once 82 to 127 are full, counting downwards. It stops at 1, because 0 stands for a drum
  // without a key.
  int below = 34;
  for (std::size_t i = 0; i < drums.size(); ++i) {
    if (keys[i] != 0) continue;
    while (next <= 127 && taken.count(next) != 0) ++next;
    if (next <= 127) {
      keys[i] = next;
    } else {
      while (below > 1 && taken.count(below) != 0) --below;
      keys[i] = below;
    }
    // Marks the key as used, which makes the search move on for the next drum: two cajons in an
    // otherwise ordinary kit get 82 and 83.
    taken.insert(keys[i]);
  }
  return keys;
}

}  // namespace zb6

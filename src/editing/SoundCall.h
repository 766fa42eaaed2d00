#pragma once
// The sound call: how a zone, a file of the browser or a pad at a velocity is heard. A file plays
// as it is, through the player the window plugs in; a zone is a hit through the kit player, so
// that it sounds as every other hit of the kit does (see HitGain). A failure is told in the
// status line. No widgets.

#include <functional>
#include <string>

#include "kit/Kit.h"

namespace zb6 {

class TSampleAnalysisCache;
class TStatusLine;

// Where a sound goes: the window plugs in its player (the replaceable sound call); without one
// nothing plays.
struct TSoundOutput {
  // Plays the file without waiting for it to end, cutting the sound before; false when it does
  // not play.
  std::function<bool(const std::string& path)> Play;
  std::function<void()> Stop;
  // Why the last Play returned false, in words ("the sound device ... cannot be opened (...)");
  // empty, or no function, when not known.
  std::function<std::string()> Failure;
};

// Where a hit on a pad goes: the kit player plugs in its own (TKitPlayer::HitPad, cutting the
// file that plays, as any new play does); false when nothing plays (the player has said why).
using THitOutput = std::function<bool(int pad, int velocity)>;

class TSoundCall {
 public:
  TSoundCall(const TKit& kit, TSampleAnalysisCache& cache, TStatusLine& status);
  ~TSoundCall();
  TSoundCall(const TSoundCall&) = delete;
  TSoundCall& operator=(const TSoundCall&) = delete;

  // Sounds. A failure is told as a status message; false when nothing plays.
  void SetOutput(TSoundOutput output);
  void SetHitOutput(THitOutput hit);
  bool PlayFile(const std::string& path);
  // A file of the browser: it is the preview file from now on.
  bool PlayPreview(const std::string& path);
  // A zone is played as a hit at the hardest velocity of its range, so that a zone clicked sounds
  // as loud as it ever plays. Refused for a missing sample, a zone the pad does not play, or no
  // hit output.
  bool PlayZone(int pad, int zone);
  // The zone the instrument plays for a hit on `pad` at `velocity` (1..127); 0 when the pad's
  // zone count is not 1 to 4.
  int ZoneAtVelocity(int pad, int velocity) const;
  bool PlayPadAtVelocity(int pad, int velocity);
  void Stop();

 private:
  // `what` names the sample in a failure's message.
  bool PlaySample(const std::string& path, const std::string& what);

  const TKit& kit_;
  TSampleAnalysisCache& cache_;
  TStatusLine& status_;
  TSoundOutput output_;
  THitOutput hit_;
};

}  // namespace zb6

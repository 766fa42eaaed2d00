#pragma once
// The zones several samples dropped together on a pad fill: loudest first, measured as the
// overview measures a zone (the hit's loudness), not in the order of their names. Samples too
// close to tell apart (TooCloseToTellLu) keep the order of their names; when one cannot be
// measured, all keep it.

#include <functional>
#include <string>
#include <vector>

#include "analysis/LoudnessOrder.h"

namespace zb6 {

struct TDropOrder {
  // Zone by zone from the first zone dropped on.
  std::vector<std::string> Paths;
  // For the status line: "loudest first: Kick-Hard.wav -10.2 LUFS, Kick-Soft.wav -22.0 LUFS",
  // or why the names' order stays.
  std::string Words;
};

// `paths` in the order of their names; `measure` gives a file's loudness or its problem.
TDropOrder OrderDropped(std::vector<std::string> paths,
                        const std::function<TZoneLoudness(const std::string& path)>& measure);

}  // namespace zb6

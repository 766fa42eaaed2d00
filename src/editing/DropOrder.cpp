/*
 * Decides which dropped sample fills which zone, and words the outcome for the status line. Every
 * file is measured first; only a usable ranking reorders the paths, otherwise they come back as
 * given with the reason.
 */
#include "editing/DropOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/Names.h"

namespace zb6 {

namespace {

std::string LoudnessWords(double lufs) {
  // Digital silence measures as minus infinity, which the format below would print as "-inf LUFS".
  if (std::isinf(lufs)) return "silent";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f LUFS", lufs);
  return text;
}

}  // namespace

TDropOrder OrderDropped(std::vector<std::string> paths,
                        const std::function<TZoneLoudness(const std::string& path)>& measure) {
  std::vector<TZoneLoudness> loudness;
  for (const std::string& path : paths) {
    loudness.push_back(measure(path));
    // The reference stays valid after the move, because a moved vector hands over its elements in
    // place.
    if (!loudness.back().Problem.empty())
      return {std::move(paths), "in the order of their names: " + FileNameOf(path) +
                                    " cannot be measured (" + loudness.back().Problem + ")"};
  }
  const TLoudnessOrder order = OrderByLoudness(loudness);
  if (!order.Orderable()) return {std::move(paths), "in the order of their names"};
  // An empty list counts as all tied too.
  const bool allTied = std::all_of(order.TooCloseToNext.begin(), order.TooCloseToNext.end(),
                                   [](bool tied) { return tied; });
  if (allTied) return {std::move(paths), "in the order of their names: too close in loudness to tell"};
  TDropOrder dropped;
  bool anyTie = false;
  for (std::size_t k = 0; k < order.Order.size(); ++k) {
    // Ranks count from 1: an entry of 3 picks paths[2].
    const auto from = static_cast<std::size_t>(order.Order[k] - 1);
    dropped.Paths.push_back(paths[from]);
    dropped.Words += (k == 0 ? "" : ", ") + FileNameOf(paths[from]) + " " +
                     LoudnessWords(loudness[from].Lufs);
    anyTie = anyTie || (k < order.TooCloseToNext.size() && order.TooCloseToNext[k]);
  }
  dropped.Words = "loudest first: " + dropped.Words;
  if (anyTie) dropped.Words += " (samples too close to tell keep the order of their names)";
  return dropped;
}

}  // namespace zb6

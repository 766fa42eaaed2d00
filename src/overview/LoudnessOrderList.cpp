/*
 * Turns loudness proposals into the text lines the user reads before agreeing to a new order.
 * LoudnessOrderList goes through the proposals once, gives each a heading, counts it under one of
 * three outcomes, and for pads that can be ordered adds a line per zone in the proposed order.
 * MeasuredText supplies the figures of those lines.
 */
#include "overview/LoudnessOrderList.h"

#include <cmath>

#include "overview/CellText.h"

namespace zb6 {

namespace {

// Dereferences the analysis unchecked, so it may be called only for zones of an orderable
// proposal; the loop below skips the others before it gets here.
std::string MeasuredText(const TZoneSample& sample) {
  // Orderable proposals hold a measured, playing sample in every zone.
  const TSampleAnalysis& analysis = *sample.Analysis;
  if (std::isinf(analysis.PeakDbfs) && analysis.PeakDbfs < 0) return "silent";
  // As the zone plays it: at its level.
  return LevelText(PlayedLoudness(sample), "LUFS") + ", peak " +
         LevelText(analysis.PeakDbfs + sample.LevelDb, "dBFS") +
         (sample.LevelDb != 0 ? " at its level" : "");
}

}  // namespace

TLoudnessOrderList LoudnessOrderList(const TKit& kit,
                                     const std::vector<TPadLoudnessProposal>& proposals) {
  TLoudnessOrderList list;
  for (const TPadLoudnessProposal& proposal : proposals) {
    const TLoudnessOrder& order = proposal.Order;
    const std::string& name = kit.Pads[proposal.Pad].Name;
    const std::string heading =
        "pad " + std::to_string(proposal.Pad) + (name.empty() ? "" : " " + name);
    if (!order.Orderable()) {
      ++list.Unorderable;
      list.Lines.push_back(heading + ": left as it is, " + order.Problem);
      continue;
    }
    if (order.AlreadyInOrder) {
      ++list.InOrder;
      list.Lines.push_back(heading + ": already in order, left alone");
    } else {
      ++list.ToReorder;
      list.Lines.push_back(heading + ": new order");
    }
    // Zones count from 1 and the vectors from 0: an Order of {2, 1} says that zone 1 takes what
    // zone 2 held, and both lines get a "was zone" note.
    const int zones = static_cast<int>(order.Order.size());
    for (int zone = 1; zone <= zones; ++zone) {
      const int from = order.Order[static_cast<std::size_t>(zone - 1)];
      std::string line = "    zone " + std::to_string(zone) + ": " + proposal.After(zone).FileName +
                         ", " + MeasuredText(proposal.After(zone));
      if (from != zone) line += " (was zone " + std::to_string(from) + ")";
      // Entry k - 1 compares zone k with zone k + 1. The bounds let zone 1 ask about zone 0, and
      // the last zone about a next one, without reading outside the vector.
      const auto close = [&](int k) {
        return k >= 1 && k < zones && order.TooCloseToNext[static_cast<std::size_t>(k - 1)];
      };
      if (close(zone - 1) || close(zone)) {
        std::string neighbours;
        if (close(zone - 1)) neighbours = "zone " + std::to_string(zone - 1);
        if (close(zone))
          neighbours += (neighbours.empty() ? "zone " : " and zone ") + std::to_string(zone + 1);
        line += "; too close to tell from " + neighbours;
      }
      list.Lines.push_back(line);
    }
  }
  return list;
}

}  // namespace zb6

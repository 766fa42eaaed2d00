/*
 * Proposes, for the pads of a kit, an order of their samples by loudness as played, and carries
 * out one such proposal. Each pad's zones are copied into a snapshot together with the analysis
 * the lookup finds, turned into loudness values or reasons, and handed to OrderByLoudness.
 * Applying compares that snapshot with the kit as it is by then, so a proposal may safely wait
 * while the kit is edited.
 */
#include "analysis/KitLoudnessOrder.h"

namespace zb6 {

namespace {

bool ValidZoneCount(int zones) {
  return zones >= 1 && zones <= ZonesPerPad;
}

// The first obstacle found becomes the zone's Problem. PlayedLoudness dereferences Analysis
// unchecked, so the null test has to come before it.
TZoneLoudness LoudnessOf(const TZoneSample& sample) {
  if (sample.FileName.empty()) return {.Problem = "no sample"};
  if (sample.Path.empty()) return {.Problem = "missing"};
  if (!sample.Analysis) return {.Problem = "not measured yet"};
  if (!sample.Analysis->Ok()) return {.Problem = sample.Analysis->Facts.Problem};
  return {.Lufs = PlayedLoudness(sample)};
}

}  // namespace

double OrderingLoudness(const TSampleAnalysis& analysis) {
  return analysis.MaxMomentaryLufs;
}

// A sample measured at -23 LUFS with a level of +4 dB counts as -19; silence stays -inf at any
// finite level.
double PlayedLoudness(const TZoneSample& sample) {
  return OrderingLoudness(*sample.Analysis) + sample.LevelDb;
}

TPadLoudnessProposal ProposePadLoudnessOrder(const TKit& kit, int pad,
                                             const TAnalysisLookup& lookup) {
  TPadLoudnessProposal proposal;
  proposal.Pad = pad;
  const int zones = kit.Pads[pad].Zones;
  if (!ValidZoneCount(zones)) {
    proposal.Order.Problem = "the zone count is not 1 to 4";
    return proposal;
  }
  std::vector<TZoneLoudness> loudness;
  for (int zone = 1; zone <= zones; ++zone) {
    const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
    TZoneSample sample{sound.FileName, sound.Path, nullptr, sound.LevelDb};
    if (!sound.FileName.empty() && !sound.Path.empty()) sample.Analysis = lookup(sound.Path);
    loudness.push_back(LoudnessOf(sample));
    proposal.Before.push_back(std::move(sample));
  }
  proposal.Order = OrderByLoudness(loudness);
  return proposal;
}

std::vector<TPadLoudnessProposal> ProposeKitLoudnessOrder(const TKit& kit,
                                                          const TAnalysisLookup& lookup) {
  std::vector<TPadLoudnessProposal> proposals;
  for (int pad = 1; pad <= PadCount; ++pad) {
    // Samples above the zone count are kept but not played, so they take no part.
    const int zones = kit.Pads[pad].Zones;
    // With an invalid zone count all slots are searched, so a pad that holds samples is still
    // listed, with its Problem, instead of vanishing.
    const int used = ValidZoneCount(zones) ? zones : ZonesPerPad;
    bool holdsASample = false;
    for (int zone = 1; zone <= used; ++zone)
      holdsASample = holdsASample || !kit.Sounds[kit.SoundSlot(pad, zone)].FileName.empty();
    if (holdsASample) proposals.push_back(ProposePadLoudnessOrder(kit, pad, lookup));
  }
  return proposals;
}

bool ApplyLoudnessOrder(TKit& kit, const TPadLoudnessProposal& proposal) {
  const TLoudnessOrder& order = proposal.Order;
  if (!order.Orderable() || order.AlreadyInOrder) return false;
  if (proposal.Pad < 1 || proposal.Pad > PadCount) return false;
  const int zones = kit.Pads[proposal.Pad].Zones;
  if (!ValidZoneCount(zones) || static_cast<std::size_t>(zones) != proposal.Before.size() ||
      order.Order.size() != proposal.Before.size())
    return false;
  // Every zone is compared before the first write, since a mismatch found halfway would leave the
  // pad partly reordered.
  for (int zone = 1; zone <= zones; ++zone) {
    const TSound& sound = kit.Sounds[kit.SoundSlot(proposal.Pad, zone)];
    const TZoneSample& before = proposal.Before[static_cast<std::size_t>(zone - 1)];
    if (sound.FileName != before.FileName || sound.Path != before.Path ||
        !(sound.LevelDb == before.LevelDb))
      return false;
  }
  // After() reads from the snapshot, not the kit, so overwriting zones in place loses nothing:
  // with Order {2, 1}, zone 2 still receives what zone 1 held.
  for (int zone = 1; zone <= zones; ++zone) {
    TSound& sound = kit.Sounds[kit.SoundSlot(proposal.Pad, zone)];
    const TZoneSample& after = proposal.After(zone);
    sound.FileName = after.FileName;
    sound.Path = after.Path;
    sound.LevelDb = after.LevelDb;
  }
  return true;
}

}  // namespace zb6

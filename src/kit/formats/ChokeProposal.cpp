/*
 * Fills in the choke sets a source leaves open, in two passes over instruments and names paired by
 * index. The first gathers the hats into one set; the second ties an instrument named as another's
 * choke to that other. Both write only to instruments without a ChokeSet, so the source's sets
 * survive, and the second pass builds on what the first gave.
 */
#include "kit/formats/ChokeProposal.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "kit/DrumClass.h"
#include "kit/Names.h"

namespace zb6 {

namespace {

// "zildjian splash" of "Zildjian Splash Choke": the name without a last word of choking.
std::string ChokedName(const std::string& name) {
  const std::string lower = LowerCase(name);
  for (const char* word : {" choke", " choked", " stop", " grab"}) {
    const std::string suffix = word;
    // The name must be longer than the suffix, so the result is empty only when no choke word was
    // found.
    if (lower.size() > suffix.size() &&
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return lower.substr(0, lower.size() - suffix.size());
  }
  return {};
}

}  // namespace

void ProposeChokeSets(std::vector<TImportedInstrument>& instruments,
                      const std::vector<std::string>& names) {
  // New sets are numbered above the source's highest: sets 2 and 5 make the next one 6.
  std::int64_t nextSet = 1;
  std::set<std::int64_t> preferred;
  for (const TImportedInstrument& instrument : instruments) {
    if (!instrument.ChokeSet) continue;
    nextSet = std::max(nextSet, *instrument.ChokeSet + 1);
    preferred.insert(instrument.PreferredGroup);
  }
  // Takes the lowest free group from 1: with 1, 2 and 4 preferred, it gives 3.
  const auto newSet = [&](TImportedInstrument& instrument) {
    std::int64_t group = 1;
    while (preferred.count(group) != 0) ++group;
    preferred.insert(group);
    instrument.ChokeSet = nextSet++;
    instrument.PreferredGroup = group;
  };
  const auto join = [](TImportedInstrument& instrument, const TImportedInstrument& to) {
    instrument.ChokeSet = to.ChokeSet;
    instrument.PreferredGroup = to.PreferredGroup;
  };

  std::vector<std::size_t> hats;
  for (std::size_t i = 0; i < instruments.size() && i < names.size(); ++i)
    if (IsHat(ClassifyDrum(names[i]).Class)) hats.push_back(i);
  if (hats.size() >= 2) {
    const auto withSet = std::find_if(hats.begin(), hats.end(),
                                      [&](std::size_t i) { return instruments[i].ChokeSet.has_value(); });
    // A hat that already has a set leads, so that no second set is opened beside it.
    std::size_t lead = withSet != hats.end() ? *withSet : hats.front();
    if (!instruments[lead].ChokeSet) newSet(instruments[lead]);
    for (std::size_t i : hats)
      if (!instruments[i].ChokeSet) join(instruments[i], instruments[lead]);
  }

  for (std::size_t i = 0; i < instruments.size() && i < names.size(); ++i) {
    const std::string choked = ChokedName(names[i]);
    if (choked.empty()) continue;
    for (std::size_t j = 0; j < instruments.size() && j < names.size(); ++j) {
      if (j == i || LowerCase(names[j]) != choked) continue;
      // Both have a set already, so neither changes, and later instruments of the same name are
      // not tried.
      if (instruments[i].ChokeSet && instruments[j].ChokeSet) break;
      if (!instruments[j].ChokeSet && !instruments[i].ChokeSet) newSet(instruments[j]);
      if (instruments[j].ChokeSet)
        join(instruments[i], instruments[j]);
      else
        join(instruments[j], instruments[i]);
      break;
    }
  }
}

}  // namespace zb6

#pragma once
// The user's choice before an import replaces the kit: which of the source's instruments become
// pads and in what order, which of each one's layers become its zones, and its key. No toolkit:
// the import dialog only shows and edits it.

#include <string>
#include <vector>

#include "kit/formats/ImportedKit.h"

namespace zb6 {

struct TChoiceRow {
  // The instrument as the source has it; its Key is the one chosen.
  TImportedInstrument Instrument;
  // The name the dialog shows: the instrument's, else its first sample's without extension.
  std::string Name;
  bool Chosen = false;
  // What the pad is called: Name shortened to fit on the pad's dome (ShortPadNames), or as the
  // user wrote it. The full Name stays in the import's report.
  std::string PadName;
  // By the instrument's layers, in the source's order.
  std::vector<bool> LayerChosen;
};

class TImportChoice {
 public:
  // Preselected as an import without a choice makes the kit: the first 18 instruments with
  // samples, in the source's order, with the layers the rules pick and the source's keys. Where
  // the source sets no choke sets, its hi-hats (and an instrument and its choke) are proposed
  // to cut each other off (ProposeChokeSets).
  explicit TImportChoice(TImportSource source);

  const std::vector<TChoiceRow>& Rows() const { return rows_; }
  int ChosenCount() const;

  // Refusals in words, the choice staying as it was: more than 18 pads, an instrument without
  // samples, more than 4 zones or none.
  std::string Choose(std::size_t row, bool chosen);
  std::string ChooseLayer(std::size_t row, std::size_t layer, bool chosen);
  void SetPadName(std::size_t row, std::string name);
  // Kept to 1..127, the keys a pad holds.
  void SetKey(std::size_t row, int key);
  // The row moves to `to`, the others closing up; out of range does nothing.
  void Move(std::size_t from, std::size_t to);
  // Where the grouping of samples into instruments was a guess (a folder's): a layer taken out
  // of its instrument becomes one of its own, just below it, named after its sample and ticked
  // when there is room; an instrument's layers join those of the one above it. Layers with a
  // measured loudness stay loudest first. Refusals in words: an instrument's only layer, the
  // first row.
  std::string SplitLayer(std::size_t row, std::size_t layer);
  std::string MergeWithAbove(std::size_t row);
  // A drop between rows: the row goes before what is now row `before` (the row count: after the
  // last). Returns where it went; out of range does nothing and returns `from`.
  std::size_t MoveBefore(std::size_t from, std::size_t before);

  // "Key 60: Kick, Snare, ...", one line per key that several chosen instruments share.
  std::vector<std::string> SharedKeys() const;
  // Gives the chosen instruments General MIDI drum keys by their names (kick 36, snare 38,
  // closed hat 42, crash 49, ride 51, ...), each key once, as AssignDrumKeys hands them out:
  // no class loses its key to another, and what is left over goes to keys General MIDI leaves
  // unused.
  void AssignGeneralMidiKeys();

  // The sample the row plays when auditioned: its loudest chosen layer (else its loudest).
  std::string LoudestSample(std::size_t row) const;

  // What the import builds the kit from (see BuildImportedKit): the source unchanged when the
  // choice is still the preselection, so its report is the same; else the chosen instruments in
  // their order, with their keys and picked layers, and a line naming the instruments left out.
  TImportSource Chosen() const;

 private:
  bool Preselected() const;
  // The chosen instruments in their order, with their keys and picked layers.
  TImportSource Picked() const;

  TImportSource source_;
  std::vector<TChoiceRow> rows_;
  std::vector<TChoiceRow> preselected_;
};

}  // namespace zb6

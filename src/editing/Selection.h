#pragma once
// What is selected: the pad shown and the zone (1..4) of its page shown, with the listeners that
// follow it, and the browser's folder and file. No widgets.

#include <string>

#include "kit/Kit.h"
#include "kit/Listeners.h"

namespace zb6 {

class TKitDocument;

class TSelection {
 public:
  using TListener = TListeners<int, int>::TListener;  // pad, zone

  // The pad is `kit`'s CurrentPad, the zone's sound its CurrentSound.
  TSelection(TKit& kit, TKitDocument& document);

  int SelectedPad() const { return kit_.CurrentPad; }
  int SelectedZone() const { return zone_; }
  // Shows pad `pad` at zone 1, as a click on its button does; ends the merging of typing. The
  // listeners hear it even when the pad was selected already.
  void SelectPad(int pad);
  // The page of zone `zone` of the selected pad; the listeners hear a change only.
  void SelectZone(int zone);
  // Pad 1 at the zone page shown, for a new kit, without telling the listeners yet (Notify): the
  // kit's own change comes first.
  void MoveToFirstPad();
  // Zone 1 of the pad shown, telling no one: where a kit starts.
  void Start();
  void Notify() { listeners_.Call(kit_.CurrentPad, zone_); }

  int AddListener(TListener listener) { return listeners_.Add(std::move(listener)); }
  void RemoveListener(int id) { listeners_.Remove(id); }

  // The browser: the folder it shows, and the file selected there (a full path, or empty).
  void BrowserShows(const std::string& directory);
  void BrowserSelects(const std::string& directory, const std::string& selectedFile);

 private:
  TKit& kit_;
  TKitDocument& document_;
  int zone_ = 1;
  TListeners<int, int> listeners_;
};

}  // namespace zb6

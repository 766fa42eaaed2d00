#pragma once
// Watches whether a MIDI input port is there: a controller unplugged, or whose JACK client quit,
// and back again with the same name (on the ALSA sequencer, perhaps under new numbers). RtMidi
// tells no one when ports come and go (no JACK port registration nor ALSA announcement reaches
// its users), so the port list of the port's backend is read again on a timer, on a thread of its
// own since a JACK client may wait for its server. No widgets.

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "player/MidiInput.h"

namespace zb6 {

class TMidiPortWatch {
 public:
  // `changed` hears, on the event loop's thread, that the port went (nullopt) or came (its name
  // now), only when that differs from what it last heard or was told.
  explicit TMidiPortWatch(std::function<void(const std::optional<TMidiPort>& found)> changed);
  ~TMidiPortWatch();
  TMidiPortWatch(const TMidiPortWatch&) = delete;
  TMidiPortWatch& operator=(const TMidiPortWatch&) = delete;

  // Watches `wanted`, which is there now or not.
  void Watch(const TMidiPort& wanted, bool there);
  void Stop();
  bool Watching() const { return wanted_.has_value(); }
  // How often the list is read (ms).
  void SetInterval(int ms) { timer_.setInterval(ms); }

 private:
  void Look();

  std::function<void(const std::optional<TMidiPort>&)> changed_;
  std::optional<TMidiPort> wanted_;
  bool there_ = false;
  std::uint64_t watches_ = 0;  // a look started for an earlier watch is not heard
  QTimer timer_;
  std::thread looker_;
  std::atomic<bool> looking_{false};
  std::unique_ptr<QObject> context_;  // the looker's answer comes back to the event loop through it
};

}  // namespace zb6

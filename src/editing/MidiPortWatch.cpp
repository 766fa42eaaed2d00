#include "editing/MidiPortWatch.h"

#include <QMetaObject>

#include <string>
#include <utility>
#include <vector>

#include "editing/MidiPorts.h"

namespace zb6 {

namespace {

// Each look opens a client of the backend for a moment: not much more often than a musician
// plugs a cable back in and strikes a pad.
constexpr int kLookMs = 1500;

}  // namespace

TMidiPortWatch::TMidiPortWatch(std::function<void(const std::optional<TMidiPort>&)> changed)
    : changed_(std::move(changed)), context_(std::make_unique<QObject>()) {
  timer_.setInterval(kLookMs);
  QObject::connect(&timer_, &QTimer::timeout, context_.get(), [this] { Look(); });
}

TMidiPortWatch::~TMidiPortWatch() {
  timer_.stop();
  if (looker_.joinable()) looker_.join();
}

void TMidiPortWatch::Watch(const TMidiPort& wanted, bool there) {
  ++watches_;
  wanted_ = wanted;
  there_ = there;
  timer_.start();
}

void TMidiPortWatch::Stop() {
  ++watches_;
  wanted_.reset();
  timer_.stop();
}

void TMidiPortWatch::Look() {
  // One look at a time; a slow server makes the next tick skip.
  if (!wanted_ || looking_.load()) return;
  if (looker_.joinable()) looker_.join();
  looking_ = true;
  looker_ = std::thread([this, wanted = *wanted_, watch = watches_] {
    std::string error;
    const std::vector<TMidiPort> ports = MidiInput::ListPorts(wanted.Backend, error);
    std::optional<TMidiPort> found = FindMidiPort(ports, wanted);
    QMetaObject::invokeMethod(
        context_.get(),
        [this, watch, found = std::move(found)] {
          looking_ = false;
          if (watch != watches_ || !wanted_ || found.has_value() == there_) return;
          there_ = found.has_value();
          changed_(found);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace zb6

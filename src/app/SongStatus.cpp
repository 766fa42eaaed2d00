#include "app/SongStatus.h"

#include <utility>

#include "editing/StatusLine.h"

namespace zb6 {

namespace {

// The sequencer tells no one when a song ends; asked this often, the message goes with the sound.
constexpr int kPollMs = 200;

}  // namespace

TSongStatus::TSongStatus(TStatusLine& line, std::function<bool()> playing, QObject* parent)
    : QObject(parent), line_(line), playing_(std::move(playing)) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] {
    if (!playing_()) Stopped();
  });
}

void TSongStatus::Started(const std::string& text) {
  line_.Show(text);
  shown_ = text;
  poll_.start();
}

void TSongStatus::Stopped() {
  poll_.stop();
  if (!shown_.empty() && line_.Text() == shown_) line_.Show("");
  shown_.clear();
}

}  // namespace zb6

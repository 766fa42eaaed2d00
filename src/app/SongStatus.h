#pragma once
// "Playing rock.mid." in the status line while the song plays, and only then: the message goes
// when the song ends or is stopped, unless another message has taken its place meanwhile.

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace zb6 {

class TStatusLine;

class TSongStatus : public QObject {
 public:
  // `playing` tells whether the song still plays; it is asked on the event loop's thread.
  TSongStatus(TStatusLine& line, std::function<bool()> playing, QObject* parent = nullptr);

  void Started(const std::string& text);
  void Stopped();

 private:
  TStatusLine& line_;
  std::function<bool()> playing_;
  QTimer poll_;
  std::string shown_;
};

}  // namespace zb6

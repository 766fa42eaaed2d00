#pragma once
// The status line's message: shown whole when it fits, else elided at its end with the whole
// text as its tooltip. It takes the room the kit file's name leaves, so the two never overlap.

#include <QLabel>
#include <QString>

namespace zb6 {

class TStatusMessage : public QLabel {
 public:
  explicit TStatusMessage(QWidget* parent);

  void SetMessage(const QString& message);
  const QString& Message() const { return message_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString message_;
};

}  // namespace zb6

#pragma once
// The designed window kept whole on the screen it opens on: a position the design or a larger
// screen gave it, at a scale that makes the screen smaller, would leave its bottom (sample
// directory, copyright, status line) off the screen. Each time it is shown it is moved, never
// resized, so that its frame lies within the screen's available area where it can.

class QWidget;

namespace zb6 {

// Watches `window` (a top-level window) from now on; moves it at once when it is shown already.
void KeepWholeOnScreen(QWidget* window);

}  // namespace zb6

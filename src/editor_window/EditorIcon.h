#pragma once

#include <QIcon>
#include <QImage>

namespace zb6 {

// The window's icon: a 32 x 32 olive dome, shaded like the window's buttons, transparent
// around it.
QImage EditorIconImage();
QIcon EditorIcon();

}  // namespace zb6

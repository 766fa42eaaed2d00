#pragma once

#include <QIcon>
#include <QImage>
#include <array>

namespace zb6 {

// The sizes in pixels the window's icon carries, so the desktop picks one instead of scaling.
inline constexpr std::array<int, 8> kEditorIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The program's icon: an olive dome, shaded like the window's buttons, transparent around it,
// drawn at size x size pixels (at least 2). The ring around the face widens with the size, one
// pixel per 16, so that large icons look like the 32-pixel one rather than a thin outline.
QImage EditorIconImage(int size = 32);
QIcon EditorIcon();

}  // namespace zb6

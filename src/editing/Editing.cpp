/*
 * Wires one kit's pieces together in the order the class declares them, so each receives
 * references to pieces already built.
 */
#include "editing/Editing.h"

namespace zb6 {

TEditing::TEditing(TKit& kit)
    : kit_(kit),
      document_(std::make_unique<TKitDocument>(kit)),
      status_(*document_),
      selection_(kit, *document_),
      sound_(kit, cache_, status_),
      rules_(kit, *document_, cache_, selection_, status_),
      files_(kit, *document_, cache_, selection_, status_) {}

TEditing::~TEditing() = default;

}  // namespace zb6

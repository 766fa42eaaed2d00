#include "platform/toolkit/Component.h"

#include <algorithm>

namespace zb6 {

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Owned components were made with new; each one leaves this list as it is destroyed.
  while (!components_.empty()) delete components_.back();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::EndLoading() {
  state_ &= ~static_cast<TComponentState>(csLoading);
  Loaded();
}

void TComponent::DefineProperties(TFiler& /*Filer*/) {}

}  // namespace zb6

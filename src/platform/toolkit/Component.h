#pragma once
// Components: objects with an owner that frees them, listed by the owner in creation order.

#include <string>
#include <vector>

namespace zb6 {

class TFiler;
class TPropertyList;

class TObject {
 public:
  virtual ~TObject() = default;
};

// Flags of TComponent::ComponentState().
enum TComponentStateFlag : unsigned {
  csLoading = 0x01,     // the component is being read from a stored design
  csDestroying = 0x08,  // the component is being destroyed
};
using TComponentState = unsigned;

class TComponent : public TObject {
 public:
  // The owner, when given, lists this component last and frees it when it is destroyed.
  // A component with an owner must be made with new: the owner deletes it.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;  // frees the owned components, newest first, then leaves the owner
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const {
    return components_.at(static_cast<std::size_t>(index));
  }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  TComponentState ComponentState() const { return state_; }
  bool IsLoading() const { return (state_ & csLoading) != 0; }
  // The design reader brackets the reading of a component with these; EndLoading calls Loaded.
  void BeginLoading() { state_ |= csLoading; }
  void EndLoading();

  // Extra stored properties beyond the published ones (booleans, byte blocks).
  virtual void DefineProperties(TFiler& Filer);
  // The published properties, for the stored design; a subclass adds its own after its base's.
  virtual void DescribeProperties(TPropertyList& Properties);

 protected:
  // Runs when loading ends; the default does nothing.
  virtual void Loaded() {}

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::string name_;
  TComponentState state_ = 0;
};

}  // namespace zb6

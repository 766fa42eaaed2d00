// The published properties of the toolkit's base classes, as the stored design sees them.

#include "platform/toolkit/Component.h"
#include "platform/toolkit/Control.h"
#include "platform/toolkit/PropertyList.h"
#include "platform/toolkit/WinControl.h"

namespace zb6 {

// A component's name travels in its object's header, not as a property.
void TComponent::DescribeProperties(TPropertyList& /*Properties*/) {}

void TControl::DescribeProperties(TPropertyList& Properties) {
  TComponent::DescribeProperties(Properties);
  // The bounds declare no default, so they are always stored; each is set through SetBounds.
  Properties.AddInteger(
      "Left", [this] { return Left(); }, [this](int v) { SetLeft(v); });
  Properties.AddInteger(
      "Top", [this] { return Top(); }, [this](int v) { SetTop(v); });
  Properties.AddInteger(
      "Width", [this] { return Width(); }, [this](int v) { SetWidth(v); });
  Properties.AddInteger(
      "Height", [this] { return Height(); }, [this](int v) { SetHeight(v); });
  Properties.AddBoolean(
      "Enabled", [this] { return Enabled(); }, [this](bool v) { SetEnabled(v); }, true);
  Properties.AddBoolean(
      "Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); }, true);
  Properties.AddString(
      "Hint", [this] { return Hint(); }, [this](const std::string& v) { SetHint(v); },
      std::string());
  Properties.AddBoolean(
      "ShowHint", [this] { return ShowHint(); }, [this](bool v) { SetShowHint(v); }, false);
}

void TWinControl::DescribeProperties(TPropertyList& Properties) {
  TControl::DescribeProperties(Properties);
  Properties.AddColor(
      "Color", [this] { return Color(); }, [this](TColor v) { SetColor(v); }, clBtnFace);
}

}  // namespace zb6

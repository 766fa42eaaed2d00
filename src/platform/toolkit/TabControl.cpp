#include "platform/toolkit/TabControl.h"

#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QString>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "platform/toolkit/FontConversion.h"
#include "platform/toolkit/UserEvent.h"

namespace zb6 {

// Draws the page frame below the tab row.
class TTabControl::Area : public QWidget {
 public:
  QTabBar* tabBar = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (tabBar == nullptr) return;
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = tabBar->size();
    option.rect =
        QRect(0, tabBar->height() - 1, width(), std::max(0, height() - tabBar->height() + 1));
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
  }
};

namespace {

// Tabs with a small margin around the caption, so that a row of short captions fits the
// narrow controls of a fixed-size window (the style's own margin is twice as wide).
class CompactTabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return kCaptionMargin;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  static constexpr int kCaptionMargin = 12;
};

}  // namespace

TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<Area>()) {
  tabBar_ = new QTabBar(Widget());
  auto* style = new CompactTabStyle;
  style->setParent(tabBar_);  // not owned by the widget that uses it
  tabBar_->setStyle(style);
  tabBar_->setDrawBase(false);
  tabBar_->setExpanding(false);
  tabBar_->setFocusPolicy(Qt::StrongFocus);
  static_cast<Area*>(Widget())->tabBar = tabBar_;
  Widget()->setFocusProxy(tabBar_);
  // Code writes block the signal, so only the user's picks arrive here.
  ForwardUserEvent(tabBar_, &QTabBar::currentChanged, this, &TTabControl::OnChange);
  SetFont(font_);
}

std::vector<std::string> TTabControl::Tabs() const {
  std::vector<std::string> captions;
  for (int i = 0; i < tabBar_->count(); ++i) captions.push_back(tabBar_->tabText(i).toStdString());
  return captions;
}

void TTabControl::SetTabs(const std::vector<std::string>& captions) {
  {
    const QSignalBlocker blocker(tabBar_);
    while (tabBar_->count() > 0) tabBar_->removeTab(tabBar_->count() - 1);
    for (const std::string& caption : captions) tabBar_->addTab(QString::fromStdString(caption));
    tabBar_->setCurrentIndex(captions.empty() ? -1 : 0);
  }
  LayoutTabBar();
}

int TTabControl::TabIndex() const {
  return tabBar_->currentIndex();
}

void TTabControl::SetTabIndex(int index) {
  if (index < -1 || index >= tabBar_->count()) return;  // refused silently
  const QSignalBlocker blocker(tabBar_);
  tabBar_->setCurrentIndex(index);
}

void TTabControl::SetFont(const TFont& font) {
  font_ = font;
  Widget()->setFont(ToQFont(font));
  tabBar_->setFont(ToQFont(font));
  LayoutTabBar();
}

void TTabControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutTabBar();
}

void TTabControl::LayoutTabBar() {
  const int height = tabBar_->sizeHint().height();
  tabBar_->setGeometry(0, 0, std::max(0, Width()), height);
  Widget()->update();
}

}  // namespace zb6

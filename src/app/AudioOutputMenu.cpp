/*
 * Builds the menu that picks the sound output, and keeps the engine, the saved setting and the
 * entries in step. A picked entry is passed to the engine's OutputChoice, saved, and takes effect
 * through Reopen. Refresh rewrites texts and check marks whenever the menu is about to open.
 * Without an OutputChoice no menu is built and no notice handler is set.
 */
#include "app/AudioOutputMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <optional>

#include "editing/StatusLine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sound/OutputChoice.h"
#include "player/SoundEngine.h"

namespace zb6 {
namespace {

constexpr const char* kOutputSetting = "sound/output";
constexpr const char* kAutomatic = "auto";

QMenu* PlayMenuOf(QMenuBar* bar) {
  for (QAction* action : bar->actions())
    if (action->menu() != nullptr && action->text() == "&Play") return action->menu();
  return bar->addMenu("&Play");
}

QString KeyOf(const std::optional<TOutputKind>& kind) {
  return kind ? QString(OutputKindKey(*kind)) : QString(kAutomatic);
}

}  // namespace

TAudioOutputMenu::TAudioOutputMenu(QMenuBar* bar, TStatusLine& status, SoundEngine& engine)
    : QObject(bar), status_(status), engine_(engine) {
  OutputChoice* choice = engine_.Choice();
  if (choice == nullptr) return;
  const char* forced = std::getenv("ZB6_SOUND_OUTPUT");
  // A non-empty environment variable keeps the saved setting from being applied at start; picking
  // an entry later still calls Want and saves the pick.
  if (forced == nullptr || *forced == '\0')
    choice->Want(OutputKindFromText(ReadSetting(kOutputSetting).toString().toStdString().c_str()));

  QMenu* play = PlayMenuOf(bar);
  play->addSeparator();
  menu_ = play->addMenu("&Audio output");
  menu_->setObjectName("audioOutput");
  auto* group = new QActionGroup(menu_);
  // The empty optional comes first and stands for "Automatic", stored under the key "auto".
  std::vector<std::optional<TOutputKind>> kinds{std::nullopt};
  for (const TOutputKind kind : OutputKinds()) kinds.emplace_back(kind);
  for (const auto& kind : kinds) {
    QAction* action = menu_->addAction(kind ? OutputKindLabel(*kind) : "Automatic");
    action->setObjectName("audioOutput_" + KeyOf(kind));
    action->setCheckable(true);
    action->setData(KeyOf(kind));
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, kind] {
      if (OutputChoice* chosen = engine_.Choice()) chosen->Want(kind);
      WriteSetting(kOutputSetting, KeyOf(kind));
      if (const std::string settings = UntoldSettingsProblem(); !settings.empty()) status_.Show(settings);
      engine_.Reopen();
    });
  }
  connect(menu_, &QMenu::aboutToShow, this, [this] { Refresh(); });
  Refresh();

  // The engine's thread: shown on the window's.
  engine_.SetNoticeHandler([this](const std::string& text) {
    // Queued with this object as context, so the text is shown on its thread, and a call still
    // pending when the object is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, text] { status_.Show(text); }, Qt::QueuedConnection);
  });
}

TAudioOutputMenu::~TAudioOutputMenu() {
  // The handler captures this object, so the engine must not keep it any longer; the engine
  // therefore has to outlive the menu.
  engine_.SetNoticeHandler({});
}

void TAudioOutputMenu::Refresh() {
  OutputChoice* choice = engine_.Choice();
  if (menu_ == nullptr || choice == nullptr) return;
  const QString wanted = KeyOf(choice->Wanted());
  const std::optional<TOutputKind> inUse = choice->InUse();
  for (QAction* action : menu_->actions()) {
    const std::optional<TOutputKind> kind = OutputKindFromText(action->data().toString().toStdString().c_str());
    // Starts from the plain label each time, so an earlier "in use" suffix does not linger or pile
    // up.
    QString text = kind ? OutputKindLabel(*kind) : "Automatic";
    // Two empty optionals compare equal, so without the first test "Automatic" would be marked as
    // in use when no output is.
    if (kind && inUse == kind)
      text += QString(" \u2014 in use, %1 ms").arg(choice->InUseLatencyMs(), 0, 'f', 1);
    action->setText(text);
    // The check mark follows the wanted output and the suffix the one in use, so the two can sit
    // on different entries.
    action->setChecked(action->data().toString() == wanted);
  }
}

}  // namespace zb6

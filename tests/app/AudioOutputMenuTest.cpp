// Play > Audio output against the test sound server: the output in use is marked with its
// latency, a choice moves the sound there, is remembered, and the status line says where the
// sound now plays.

#include "app/AudioOutputMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "document/KitDocument.h"
#include "editing/StatusLine.h"
#include "kit/Kit.h"
#include "platform/sound/OutputChoice.h"
#include "player/SoundEngine.h"

namespace zb6 {
namespace {

TEST(AudioOutputMenuTest, MarksTheOutputInUseAndMovesTheSoundToTheOneChosen) {
  unsetenv("ZB6_SOUND_OUTPUT");
  QSettings().remove("sound/output");
  TKit kit;
  TKitDocument document(kit);
  TStatusLine status(document);
  SoundEngine engine(std::make_unique<OutputChoice>(std::nullopt, 30.0));
  QMenuBar bar;
  bar.addMenu("&Play");
  TAudioOutputMenu outputs(&bar, status, engine);
  std::string why;
  ASSERT_TRUE(engine.EnsureOpen(&why)) << why;

  auto* menu = bar.findChild<QMenu*>("audioOutput");
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  ASSERT_EQ(texts.size(), 4);
  EXPECT_EQ(texts[0], "Automatic");
  EXPECT_EQ(texts[1], "JACK");  // no JACK server in the tests
  EXPECT_TRUE(texts[2].startsWith("PulseAudio \u2014 in use, ")) << texts[2].toStdString();
  EXPECT_TRUE(texts[2].endsWith(" ms")) << texts[2].toStdString();
  EXPECT_EQ(texts[3], "ALSA");
  EXPECT_TRUE(menu->actions()[0]->isChecked());

  bar.findChild<QAction*>("audioOutput_alsa")->trigger();
  // Bounded poll: the output is opened again on the engine's thread, and told through the
  // window's event loop.
  for (int i = 0; i < 2000 && status.Text().rfind("Sound plays through ALSA, ", 0) != 0; ++i) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(status.Text().rfind("Sound plays through ALSA, ", 0), 0u) << status.Text();
  EXPECT_EQ(engine.Choice()->InUse(), TOutputKind::Alsa);
  EXPECT_EQ(QSettings().value("sound/output").toString(), "alsa");
  emit menu->aboutToShow();
  EXPECT_TRUE(menu->actions()[3]->text().startsWith("ALSA \u2014 in use, "));
  EXPECT_TRUE(menu->actions()[3]->isChecked());
  EXPECT_EQ(menu->actions()[2]->text(), "PulseAudio");
}

}  // namespace
}  // namespace zb6

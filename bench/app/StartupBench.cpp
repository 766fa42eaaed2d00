// Start-up of the editor program beside a bare Qt window, both as fresh processes in the same
// run, and the first preview after start.
//
//   zb6_startup_bench [pairs [editor program]]     (default 15 pairs of this build's editor)
//
// Another editor program (an older build, say) can be measured in its place for a comparison in
// the same conditions.
// Needs an X display with the XTEST extension (DISPLAY), the test sound server (PULSE_SERVER,
// with ALSA's default device sent to it) and, as the current folder, a folder of wave files:
// startup.sh sets all of this up. For each pair the editor and the bare window run one after the
// other, the order alternating, each as a fresh process measured from outside:
//   - map: from just before fork to the MapNotify of its top-level window, seen on the root
//     window (the moment the window appears on the screen);
//   - first paint: from just before fork to the first drawing into that window after its map,
//     reported by the X server's DAMAGE extension (the moment its content appears);
//   - CPU before the map: the time all of its threads have run when the map is seen
//     (/proc/<pid>/task/*/schedstat), which a busy machine changes far less than the wall times;
//   - memory: the peak resident set (VmHWM) when the window maps and two seconds later (so the
//     editor's audio start in the background is included), and the resident set then;
//   - the editor's first preview: two seconds after the map, a click (XTEST) on the first file in
//     its file list; the time from the click to the first audible frame at the sound server, as
//     the recorder of the server's monitor dates it, and when that frame reached the recorder.
// Every run is printed, then the medians and the editor/bare ratios.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SinkRecorder.h"
#include "ToneFiles.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The centre of the first item of the editor's file list, in its designed client area: the list
// sits at (8, 136) with 14-pixel items. The client area starts below the menu bar, whose height
// depends on the font; ClientTop finds it.
constexpr int kFirstFileX = 60;
constexpr int kFirstFileY = 143;
constexpr unsigned long kWindowGrey = 0x808080;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A field of /proc/<pid>/status in kB, or -1.
long StatusKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

// The CPU time all threads of `pid` have had so far, in ms (ns to the scheduler).
double CpuMs(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    if (stat >> ns) total += ns / 1e6;
  }
  return total;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A window can be gone before its damage is asked for: such errors are no reason to stop.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct TAppearance {
  Window window = 0;
  Clock::time_point mapped;
  Clock::time_point painted;
  double cpuAtMapMs = 0;
};

class TXDisplay {
 public:
  TXDisplay() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    XSetErrorHandler(IgnoreXError);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    int error = 0;
    hasDamage_ = XDamageQueryExtension(display_, &damageEvent_, &error) != 0;
  }
  ~TXDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  Display* Get() const { return display_; }
  bool HasDamage() const { return hasDamage_; }

  void DropPendingEvents() {
    XSync(display_, False);
    XEvent event;
    while (XPending(display_) > 0) XNextEvent(display_, &event);
  }

  // The next top-level window to be mapped, when, and when it was first drawn into after that;
  // empty after `timeout`. Every new top-level window is watched for drawing from its creation,
  // so that a paint that follows the map at once is not missed.
  std::optional<TAppearance> WaitForAppearance(pid_t pid, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    TAppearance seen;
    for (;;) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
          XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && !event.xmap.override_redirect && seen.window == 0) {
          seen.window = event.xmap.window;
          seen.mapped = Clock::now();
          seen.cpuAtMapMs = CpuMs(pid);
        } else if (event.type == damageEvent_ + XDamageNotify && seen.window != 0 &&
                   reinterpret_cast<XDamageNotifyEvent&>(event).drawable == seen.window) {
          seen.painted = Clock::now();
          return seen;
        }
      }
      const auto left = deadline - Clock::now();
      if (left <= 0s) return std::nullopt;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
  }

 private:
  Display* display_;
  bool hasDamage_ = false;
  int damageEvent_ = 0;
};

struct TRun {
  double MapMs = 0;
  double PaintMs = 0;
  double CpuAtMapMs = 0;
  double PeakAtMapMb = 0;
  double PeakMb = 0;      // two seconds after the map
  double ResidentMb = 0;  // two seconds after the map
  double PreviewServerMs = -1;
  double PreviewArrivalMs = -1;
};

// The first row of the editor's designed client area: the first row of the window's grey at
// x = 4, the client area's left edge, which the menu bar above it does not share. -1 if none.
int ClientTop(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return -1;
  XImage* column = XGetImage(display, window, 4, 0, 1, static_cast<unsigned>(attributes.height),
                             AllPlanes, ZPixmap);
  if (column == nullptr) return -1;
  int top = -1;
  for (int y = 0; y < attributes.height && top < 0; ++y)
    if ((XGetPixel(column, 0, y) & 0xffffff) == kWindowGrey) top = y;
  XDestroyImage(column);
  return top;
}

// Clicks on the editor's first file and dates the first audible frame the server makes after it.
bool MeasurePreview(TXDisplay& x, Window window, zb6::test::SinkRecorder& recorder, TRun& run) {
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(x.Get(), window, DefaultRootWindow(x.Get()), 0, 0, &left, &top, &child);
  const int clientTop = ClientTop(x.Get(), window);
  if (clientTop < 0) {
    std::fprintf(stderr, "the editor's client area was not found\n");
    return false;
  }
  XTestFakeMotionEvent(x.Get(), -1, left + kFirstFileX, top + clientTop + kFirstFileY, CurrentTime);
  XFlush(x.Get());
  std::this_thread::sleep_for(100ms);
  const std::size_t before = recorder.FrameCount();
  const auto clicked = Clock::now();
  XTestFakeButtonEvent(x.Get(), 1, True, CurrentTime);
  XFlush(x.Get());
  std::this_thread::sleep_for(30ms);
  XTestFakeButtonEvent(x.Get(), 1, False, CurrentTime);
  XFlush(x.Get());
  std::this_thread::sleep_for(700ms);
  recorder.Stop();
  const zb6::test::Span span = zb6::test::AudibleSpan(
      recorder.Samples(), zb6::test::SinkRecorder::kChannels, -1, 0.05f, before);
  if (!span.found) return false;
  run.PreviewServerMs = Ms(recorder.FrameTime(span.first) - clicked);
  run.PreviewArrivalMs = Ms(recorder.ArrivalTime(span.first) - clicked);
  return true;
}

bool RunOnce(TXDisplay& x, const char* program, bool editor, TRun& run) {
  x.DropPendingEvents();
  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  if (pid < 0) return false;
  bool ok = false;
  if (const auto appeared = x.WaitForAppearance(pid, 20s)) {
    const Window window = appeared->window;
    const auto at = appeared->mapped;
    run.MapMs = Ms(at - started);
    run.CpuAtMapMs = appeared->cpuAtMapMs;
    run.PaintMs = Ms(appeared->painted - started);
    run.PeakAtMapMb = StatusKb(pid, "VmHWM") / 1024.0;
    std::optional<zb6::test::SinkRecorder> recorder;
    if (editor) {
      std::this_thread::sleep_until(at + 1s);
      recorder.emplace(5);
      if (const std::string problem = recorder->Start(); !problem.empty())
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    std::this_thread::sleep_until(at + 2s);
    run.PeakMb = StatusKb(pid, "VmHWM") / 1024.0;
    run.ResidentMb = StatusKb(pid, "VmRSS") / 1024.0;
    ok = !editor || MeasurePreview(x, window, *recorder, run);
    if (!ok) std::fprintf(stderr, "the preview was not heard\n");
  } else {
    std::fprintf(stderr, "%s: no window drawn within 20 s\n", program);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
  const char* editorProgram = argc >= 3 ? argv[2] : ZB6_EDITOR_PROGRAM;
  TXDisplay x;
  int event = 0, error = 0, major = 0, minor = 0;
  if (x.Get() == nullptr || !XTestQueryExtension(x.Get(), &event, &error, &major, &minor) ||
      !x.HasDamage()) {
    std::fprintf(stderr, "no X display with the XTEST and DAMAGE extensions (is DISPLAY set?)\n");
    return 1;
  }
  std::vector<TRun> editorRuns, bareRuns;
  for (int i = 0; i < pairs; ++i) {
    TRun editor, bare;
    const bool editorFirst = i % 2 == 0;
    for (const bool isEditor : {editorFirst, !editorFirst}) {
      const bool ok = isEditor ? RunOnce(x, editorProgram, true, editor)
                               : RunOnce(x, ZB6_BARE_WINDOW_PROGRAM, false, bare);
      if (!ok) return 1;
    }
    editorRuns.push_back(editor);
    bareRuns.push_back(bare);
    std::printf(
        "pair %2d: editor maps after %6.1f ms, paints after %6.1f ms (peak RSS %5.1f MB at map, "
        "%5.1f MB at +2 s, RSS %5.1f MB), first preview %5.1f ms (arrival %5.1f ms); bare window "
        "%6.1f ms, %6.1f ms (peak RSS %5.1f MB)\n",
        i + 1, editor.MapMs, editor.PaintMs, editor.PeakAtMapMb, editor.PeakMb, editor.ResidentMb,
        editor.PreviewServerMs, editor.PreviewArrivalMs, bare.MapMs, bare.PaintMs, bare.PeakMb);
    std::fflush(stdout);
  }
  const auto median = [](const std::vector<TRun>& runs, double TRun::*field) {
    std::vector<double> values;
    for (const TRun& run : runs) values.push_back(run.*field);
    return Median(values);
  };
  // The median of the pairs' ratios: each pair ran within a few seconds, under the same load.
  const auto ratio = [&](double TRun::*field) {
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) ratios.push_back(editorRuns[i].*field / bareRuns[i].*field);
    return Median(ratios);
  };
  std::printf("medians of %d pairs:\n", pairs);
  std::printf("  time to map      editor %6.1f ms, bare window %6.1f ms, ratio %.2f\n",
              median(editorRuns, &TRun::MapMs), median(bareRuns, &TRun::MapMs),
              ratio(&TRun::MapMs));
  std::printf("  first paint      editor %6.1f ms, bare window %6.1f ms, ratio %.2f\n",
              median(editorRuns, &TRun::PaintMs), median(bareRuns, &TRun::PaintMs),
              ratio(&TRun::PaintMs));
  std::printf("  CPU before map   editor %6.1f ms, bare window %6.1f ms, ratio %.2f\n",
              median(editorRuns, &TRun::CpuAtMapMs), median(bareRuns, &TRun::CpuAtMapMs),
              ratio(&TRun::CpuAtMapMs));
  std::printf("  peak RSS at map  editor %6.1f MB, bare window %6.1f MB\n",
              median(editorRuns, &TRun::PeakAtMapMb), median(bareRuns, &TRun::PeakAtMapMb));
  std::printf("  peak RSS at +2 s editor %6.1f MB, bare window %6.1f MB, ratio %.2f\n",
              median(editorRuns, &TRun::PeakMb), median(bareRuns, &TRun::PeakMb),
              median(editorRuns, &TRun::PeakMb) / median(bareRuns, &TRun::PeakMb));
  std::printf("  RSS at +2 s      editor %6.1f MB, bare window %6.1f MB\n",
              median(editorRuns, &TRun::ResidentMb), median(bareRuns, &TRun::ResidentMb));
  std::printf(
      "  first preview    %6.1f ms from the click to the first sample at the server "
      "(%.1f ms to its arrival at the recorder)\n",
      median(editorRuns, &TRun::PreviewServerMs), median(editorRuns, &TRun::PreviewArrivalMs));
  return 0;
}

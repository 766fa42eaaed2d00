// Start-up of the editor: the time from the start of the process until its window has painted
// for the first time, and the peak resident memory once the window idles.
//
//   zb6EditStartupBench [runs]
//
// Needs a display (DISPLAY, QT_QPA_PLATFORM=xcb). Each run is a fresh process: this program
// starts itself with --editor, taking the clock just before fork; the child builds the window
// exactly as the program does, takes the clock once the first paint of the window has been
// processed, idles for a moment, reads its peak resident set (VmHWM) and reports both through a
// pipe. The launcher prints every run and the medians.
//
// The same machine gives very different wall-clock times under different load, so every run of
// the editor is paired with a run of a bare Qt window of the same size in the same program (the
// floor no window can beat here); the two are reported side by side.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "editor_window/zb6Edit.h"
#include "platform/toolkit/Application.h"

namespace {

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// CPU time (user and system) the process has used so far: unlike the wall-clock time it
// hardly depends on what else the machine is doing.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Reports once, after the first paint event of the window has been handled.
class TFirstPaintWatch : public QObject {
 public:
  explicit TFirstPaintWatch(int fd) : fd_(fd) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Runs once the paint now being delivered (and its children's) is done.
      QTimer::singleShot(0, [this] {
        const long long painted = MonotonicNs();
        const double cpu = CpuMs();
        QTimer::singleShot(300, [this, painted, cpu] {
          const std::string report = std::to_string(painted) + " " +
                                     std::to_string(PeakResidentKb()) + " " + std::to_string(cpu) +
                                     "\n";
          if (write(fd_, report.data(), report.size()) < 0) std::_Exit(2);
          std::_Exit(0);
        });
      });
    }
    return false;
  }

 private:
  int fd_;
  bool seen_ = false;
};

int RunEditor(int argc, char** argv, int fd) {
  zb6::TApplication application(argc, argv);
  application.Initialize();
  auto* form = application.CreateForm<zb6::TZb6EditorForm>();
  TFirstPaintWatch watch(fd);
  form->Widget()->installEventFilter(&watch);
  return application.Run();
}

int RunBareWindow(int argc, char** argv, int fd) {
  zb6::TApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(597, 403);
  TFirstPaintWatch watch(fd);
  window.installEventFilter(&watch);
  window.show();
  return QApplication::exec();
}

struct TRun {
  double StartMs = 0;
  double CpuMs = 0;
  double PeakMb = 0;
};

// Starts this program as a child that shows `what` and reports; false if it reported nothing.
bool Launch(const char* self, const char* what, TRun& run) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const long long started = MonotonicNs();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl("/proc/self/exe", self, what, fd.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  close(fds[1]);
  char buffer[128] = {};
  const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long painted = 0;
  long hwmKb = 0;
  if (got <= 0 || std::sscanf(buffer, "%lld %ld %lf", &painted, &hwmKb, &run.CpuMs) != 3)
    return false;
  run.StartMs = static_cast<double>(painted - started) / 1e6;
  run.PeakMb = static_cast<double>(hwmKb) / 1024.0;
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && (std::string(argv[1]) == "--editor" || std::string(argv[1]) == "--bare")) {
    int childArgc = 1;
    const int fd = std::atoi(argv[2]);
    return std::string(argv[1]) == "--editor" ? RunEditor(childArgc, argv, fd)
                                              : RunBareWindow(childArgc, argv, fd);
  }
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
  std::vector<double> startMs, cpuMs, peakMb, bareStartMs, bareCpuMs, barePeakMb;
  for (int i = 0; i < runs; ++i) {
    TRun editor, bare;
    if (!Launch(argv[0], "--editor", editor) || !Launch(argv[0], "--bare", bare)) {
      std::fprintf(stderr, "run %d: a window reported nothing (is DISPLAY set?)\n", i + 1);
      return 1;
    }
    startMs.push_back(editor.StartMs);
    cpuMs.push_back(editor.CpuMs);
    peakMb.push_back(editor.PeakMb);
    bareStartMs.push_back(bare.StartMs);
    bareCpuMs.push_back(bare.CpuMs);
    barePeakMb.push_back(bare.PeakMb);
    std::printf(
        "run %2d: editor first paint after %6.1f ms (CPU %6.1f ms, peak RSS %5.1f MB); "
        "bare window %6.1f ms (CPU %6.1f ms)\n",
        i + 1, editor.StartMs, editor.CpuMs, editor.PeakMb, bare.StartMs, bare.CpuMs);
  }
  std::printf("median of %d runs: editor start-up %.1f ms (CPU %.1f ms), peak RSS %.1f MB\n", runs,
              Median(startMs), Median(cpuMs), Median(peakMb));
  std::printf("                   bare Qt window %.1f ms (CPU %.1f ms), peak RSS %.1f MB\n",
              Median(bareStartMs), Median(bareCpuMs), Median(barePeakMb));
  return 0;
}

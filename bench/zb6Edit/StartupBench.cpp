// Start-up of the editor: the time from the start of the process until its window has painted
// for the first time, and the peak resident memory once the window idles.
//
//   zb6EditStartupBench [runs]
//
// Needs a display (DISPLAY, QT_QPA_PLATFORM=xcb). Each run is a fresh process: this program
// starts itself with --child, taking the clock just before fork; the child builds the window
// exactly as the program does, takes the clock once the first paint of the window has been
// processed, idles for a moment, reads its peak resident set (VmHWM) and reports both through a
// pipe. The launcher prints every run and the medians.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "platform/toolkit/Application.h"
#include "zb6Edit/zb6Edit.h"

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
          const std::string report = std::to_string(painted) + " " + std::to_string(PeakResidentKb()) +
                                     " " + std::to_string(cpu) + "\n";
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

int RunChild(int argc, char** argv, int fd) {
  zb6::TApplication application(argc, argv);
  application.Initialize();
  auto* form = application.CreateForm<zb6::TZb6EditorForm>();
  TFirstPaintWatch watch(fd);
  form->Widget()->installEventFilter(&watch);
  return application.Run();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--child") {
    int childArgc = 1;
    return RunChild(childArgc, argv, std::atoi(argv[2]));
  }
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
  std::vector<double> startMs;
  std::vector<double> peakMb;
  std::vector<double> cpuMs;
  for (int run = 0; run < runs; ++run) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const long long started = MonotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl("/proc/self/exe", argv[0], "--child", fd.c_str(), static_cast<char*>(nullptr));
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
    double cpu = 0;
    if (got <= 0 || std::sscanf(buffer, "%lld %ld %lf", &painted, &hwmKb, &cpu) != 3) {
      std::fprintf(stderr, "run %d: the window reported nothing (is DISPLAY set?)\n", run + 1);
      return 1;
    }
    startMs.push_back(static_cast<double>(painted - started) / 1e6);
    peakMb.push_back(static_cast<double>(hwmKb) / 1024.0);
    cpuMs.push_back(cpu);
    std::printf("run %2d: first paint after %7.1f ms (CPU %6.1f ms), peak RSS %6.1f MB\n", run + 1,
                startMs.back(), cpuMs.back(), peakMb.back());
  }
  std::printf("median of %d runs: start-up %.1f ms (CPU %.1f ms), peak RSS %.1f MB\n", runs,
              Median(startMs), Median(cpuMs), Median(peakMb));
  return 0;
}

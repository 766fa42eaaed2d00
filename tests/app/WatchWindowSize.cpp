// Watches the X display for a top-level window with the given title and prints its size when it
// is first mapped, then every size it takes afterwards, until it is unmapped or destroyed:
//   mapped 597x441
//   resized 597x460
// Under Xvfb there is no window manager: top-level windows are the root's children, so the root
// tells their creation, configuration and mapping.
//   WatchWindowSize <title>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::string TitleOf(Display* display, Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <window title>\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("watching\n");
  std::fflush(stdout);

  struct Size {
    int width = 0;
    int height = 0;
  };
  std::map<Window, Size> sizes;  // every top-level window's size since its creation
  Window watched = 0;
  Size shown;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) {
      sizes[event.xcreatewindow.window] = {event.xcreatewindow.width, event.xcreatewindow.height};
    } else if (event.type == ConfigureNotify) {
      const Size now{event.xconfigure.width, event.xconfigure.height};
      sizes[event.xconfigure.window] = now;
      if (watched != 0 && event.xconfigure.window == watched &&
          (now.width != shown.width || now.height != shown.height)) {
        std::printf("resized %dx%d\n", now.width, now.height);
        std::fflush(stdout);
        shown = now;
      }
    } else if (event.type == MapNotify && watched == 0) {
      const Window window = event.xmap.window;
      if (TitleOf(display, window) != argv[1]) continue;
      watched = window;
      shown = sizes[window];
      std::printf("mapped %dx%d\n", shown.width, shown.height);
      std::fflush(stdout);
    } else if ((event.type == UnmapNotify && event.xunmap.window == watched && watched != 0) ||
               (event.type == DestroyNotify && event.xdestroywindow.window == watched &&
                watched != 0)) {
      break;
    }
  }
  XCloseDisplay(display);
  return 0;
}

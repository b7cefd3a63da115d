// Waits for the first picture on the screen of DISPLAY: prints the
// milliseconds from a start time (CLOCK_REALTIME nanoseconds, as `date
// +%s%N` gives them) to the first poll that finds a pixel that is not black.
// Usage: first_picture <start-ns> <timeout-ms>. Exit 1 on timeout.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool HasPicture(Display* display, Window root, int width, int height) {
  XImage* image = XGetImage(display, root, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return false;
  bool found = false;
  for (int y = 0; y < height && !found; y += 2)
    for (int x = 0; x < width; x += 2)
      if ((XGetPixel(image, x, y) & 0xffffff) != 0) {
        found = true;
        break;
      }
  XDestroyImage(image);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: first_picture <start-ns> <timeout-ms>\n");
    return 2;
  }
  const int64_t start = std::strtoll(argv[1], nullptr, 10);
  const int64_t timeoutNs = std::strtoll(argv[2], nullptr, 10) * 1'000'000;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  while (NowNs() - start < timeoutNs) {
    if (HasPicture(display, root, width, height)) {
      std::printf("%.0f\n", double(NowNs() - start) / 1e6);
      XCloseDisplay(display);
      return 0;
    }
  }
  XCloseDisplay(display);
  return 1;
}

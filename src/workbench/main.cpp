// nocturne-transitions: see workbench.h, or run it with --help.
#include <QApplication>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "workbench/workbench.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Text is drawn with Qt, which needs no display on its offscreen platform;
  // a real-clock run presents on the X display, the way the saver does.
  if (std::find(args.begin(), args.end(), "--real-clock") != args.end())
    qputenv("QT_QPA_PLATFORM", "xcb");
  else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return nocturne::workbench::RunWorkbench(args, std::cout, std::cerr);
}

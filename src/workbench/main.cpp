// nocturne-transitions: see workbench.h, or run it with --help.
#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "workbench/workbench.h"

int main(int argc, char** argv) {
  // Text is drawn with Qt, which needs no display on its offscreen platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return nocturne::workbench::RunWorkbench(args, std::cout, std::cerr);
}

/*
 * Hands argc and argv to StartUp and exits with its status.
 */
#include "app/start_up.h"

int main(int argc, char** argv) { return nocturne::StartUp(argc, argv); }

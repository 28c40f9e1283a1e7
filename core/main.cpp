// The process entry: everything is decided in run_start (core/start.h).
#include "core/start.h"

int main(int argc, char** argv) { return run_start(argc, argv); }

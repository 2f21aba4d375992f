// The program's entry point.
#include "driver/run.h"

int main(int argc, char** argv) { return plovane::run(argc, argv); }

/*
 * Passes the process arguments to the start-up code, whose result becomes the exit code.
 */
#include "features/startup/vidizov_startup.h"

int main(int argc, char** argv) { return nas::runVidizovApp(argc, argv); }

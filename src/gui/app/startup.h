#pragma once
// The start order: the command line (--help and --version need no display),
// the display check, the hand-over to an instance already running on this
// display, then the window and the files asked for.

namespace app {

// Runs Tunewell and returns the exit status for main().
int run(int argc, char* argv[]);

} // namespace app

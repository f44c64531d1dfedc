// The program's entry: runs the units' start-up steps, makes the main
// window and handles messages until it closes. The display backend is
// installed by the caller. SIGTERM, SIGINT and SIGHUP close the window as
// its close box does (the settings written, the log closed).
#pragma once

int ProgramMain();

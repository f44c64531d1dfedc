// The program's entry: runs the units' start-up steps, makes the main
// window and handles messages until it closes. The display backend is
// installed by the caller.
#pragma once

int ProgramMain();

// Whether a process the test started, or left to init, is gone.
#pragma once

#include <sys/types.h>

// No such process, or one that has died and waits only to be reaped by
// whoever took it in.
bool ProcessGone(pid_t pid);
// Waits up to a generous hang guard (30 s) for pid to be gone.
bool GoneWithin30s(pid_t pid);

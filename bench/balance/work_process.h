// The balance programs' work in processes of their own: each seed or job is
// forked into a process group of its own and works in a folder its parent
// made. Whatever ends it (its own end, a crash, a kill from outside), its
// parent ends what is left of its group and removes its folder, so nothing
// it started plays on and nothing of it stays behind.
#pragma once

#include <sys/types.h>

#include <string>

// Forks. The child (0 returned) dies with the process that started it; with
// own_group it leads a group of its own (a seed, a job), else it stays in
// its parent's (an attempt, which its seed's group then takes with it). -1
// when no process could be made, with the fork's errno in *error, kept
// before anything else can change it.
pid_t StartChild(bool own_group, int* error);

// Waits for any child to end, and before reaping it kills what is left of
// its group: its pid names the group until it is reaped. Its pid, or -1
// when there is no child.
pid_t WaitChild(int* status);

// How a process ended, for a report: "exit code 3", "signal 9 (Killed)".
std::string HowItEnded(int status);

// Makes `folder` (an earlier run's of the same name goes first) with
// ./data/ holding links to every file of the data folder `data` but its
// save, as the game is run from. False with why on any fault.
bool MakeWorkFolder(const std::string& folder, const std::string& data, std::string* why);

// Removes a work folder with all in it; a fault is told on stderr.
void RemoveWorkFolder(const std::string& folder);

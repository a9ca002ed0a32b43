/*
 * Runs each unit of work in a forked child and cleans up after it. StartChild makes a child that
 * is killed with its parent, optionally leading its own process group. WaitChild peeks at
 * whichever child ended, kills that child's group while the pid is still unreaped, and only then
 * reaps it. MakeWorkFolder and RemoveWorkFolder build and delete the folder such a child works in.
 */
#include "bench/balance/work_process.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

pid_t StartChild(bool own_group, int* error) {
  // Read before the fork, so the child can compare getppid() against it once its death signal is
  // set.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    *error = errno;
    return -1;
  }
  if (pid == 0) {
    if (own_group) setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before the line above would never send it.
    if (getppid() != parent) _exit(1);
    return 0;
  }
  // Also here: a kill of the group may come before the child has run.
  if (own_group) setpgid(pid, pid);
  return pid;
}

pid_t WaitChild(int* status) {
  siginfo_t info{};
  // WNOWAIT leaves the ended child unreaped, and EINTR restarts the wait.
  while (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) return -1;
  }
  const pid_t pid = info.si_pid;
  // Unreaped, the child keeps its pid: the group it names is still its own.
  kill(-pid, SIGKILL);
  // Reaps the same child whose group was just signalled, filling *status for HowItEnded.
  while (waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return pid;
}

std::string HowItEnded(int status) {
  // A longer signal name is cut off by snprintf, not overrun.
  char how[96];
  if (WIFSIGNALED(status)) {
    std::snprintf(how, sizeof how, "signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
  } else {
    std::snprintf(how, sizeof how, "exit code %d", WEXITSTATUS(status));
  }
  return how;
}

bool MakeWorkFolder(const std::string& folder, const std::string& data, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code error;
  // A folder that does not exist is not an error here, so a first run goes on.
  fs::remove_all(folder, error);
  if (!error) fs::create_directories(folder + "/data", error);
  fs::directory_iterator it;
  if (!error) it = fs::directory_iterator(data, error);
  // Stops at the first fault, leaving a partly linked folder.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Hidden entries and save.dat get no link, so a save the game writes lands in the work folder
    // rather than in the data folder.
    if (name[0] == '.' || name == "save.dat") continue;
    fs::create_symlink(it->path(), folder + "/data/" + name, error);
  }
  if (!error) return true;
  *why = "cannot make the work folder " + folder + " from " + data + " (" + error.message() + ")";
  return false;
}

void RemoveWorkFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) std::fprintf(stderr, "could not remove %s (%s)\n", folder.c_str(), error.message().c_str());
}

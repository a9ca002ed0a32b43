/*
 * Watches /proc to tell when a process has ended. ProcessGone takes the state letter that follows
 * the last ')' of the stat line, and GoneWithin30s retries it 3000 times, 10 ms apart.
 */
#include "tests/support/processes.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && (line[end + 2] == 'Z' || line[end + 2] == 'X');
}

bool GoneWithin30s(pid_t pid) {
  for (int i = 0; i < 3000; i++) {
    if (ProcessGone(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

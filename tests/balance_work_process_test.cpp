// The balance programs' work processes: a seed or job leads a process group
// of its own, and once it has ended, however it ended, nothing it started is
// left playing: an attempt started as the balance programs start one dies
// with its seed, and anything else in the group is killed before the seed is
// reaped. Its work folder holds links to the data it is given, never a save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/balance/work_process.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;

// A child that leads its group and starts one process that only waits:
// an attempt (started as the balance programs start one) or a plain fork,
// as a game might make. The child then ends with `code`, or with -1 waits
// to be killed. Returns the child's pid; the waiting process's goes to
// *grandchild.
pid_t StartSeedWithAttempt(bool as_attempt, int code, pid_t* grandchild) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  int error = 0;
  const pid_t pid = StartChild(true, &error);
  if (pid == 0) {
    close(pipe_ends[0]);
    const pid_t inner = as_attempt ? StartChild(false, &error) : fork();
    if (inner == 0) {
      for (;;) pause();
    }
    if (write(pipe_ends[1], &inner, sizeof inner) != sizeof inner) _exit(70);
    if (code >= 0) _exit(code);
    for (;;) pause();
  }
  close(pipe_ends[1]);
  *grandchild = -1;
  if (pid > 0 && read(pipe_ends[0], grandchild, sizeof *grandchild) != sizeof *grandchild) *grandchild = -1;
  close(pipe_ends[0]);
  return pid;
}

TEST(BalanceWorkProcess, NothingASeedStartedOutlivesItHoweverItEnds) {
  struct Case {
    const char* name;
    bool as_attempt;
    int code;    // the seed's own exit code, or -1: killed with `signal`
    int signal;
    const char* told;
  };
  const Case cases[] = {
      {"an attempt, the seed ends as planned", true, 0, 0, "exit code 0"},
      {"an attempt, the seed ends with a fault", true, 5, 0, "exit code 5"},
      {"an attempt, the seed killed", true, -1, SIGKILL, "signal 9 (Killed)"},
      {"an attempt, the seed aborted", true, -1, SIGABRT, "signal 6 (Aborted)"},
      {"a plain fork, the seed ends as planned", false, 0, 0, "exit code 0"},
      {"a plain fork, the seed killed", false, -1, SIGKILL, "signal 9 (Killed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t grandchild = -1;
    const pid_t seed = StartSeedWithAttempt(c.as_attempt, c.code, &grandchild);
    ASSERT_GT(seed, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_EQ(getpgid(grandchild), seed) << "the seed leads the group its processes are in";
    if (c.code < 0) kill(seed, c.signal);
    int status = 0;
    EXPECT_EQ(WaitChild(&status), seed);
    EXPECT_EQ(HowItEnded(status), c.told);
    EXPECT_TRUE(GoneWithin30s(grandchild)) << "pid " << grandchild << " plays on";
    if (!ProcessGone(grandchild)) kill(grandchild, SIGKILL);
  }
}

// The attempt does not wait for the sweep to reap its seed: it dies with it.
TEST(BalanceWorkProcess, AnAttemptDiesWithItsSeedBeforeTheSeedIsReaped) {
  pid_t attempt = -1;
  const pid_t seed = StartSeedWithAttempt(true, -1, &attempt);
  ASSERT_GT(seed, 0);
  ASSERT_GT(attempt, 0);
  kill(seed, SIGKILL);
  EXPECT_TRUE(GoneWithin30s(attempt)) << "pid " << attempt << " plays on";
  if (!ProcessGone(attempt)) kill(attempt, SIGKILL);
  int status = 0;
  EXPECT_EQ(WaitChild(&status), seed);
}

TEST(BalanceWorkProcess, NoChildToWaitFor) {
  int status = 0;
  EXPECT_EQ(WaitChild(&status), -1);
}

class BalanceWorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char made[] = "/tmp/sulvaneth-work-folder-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    root_ = made;
    fs::create_directories(root_ + "/built");
    for (const char* name : {"enemy.dat", "map00.dat", "save.dat", ".hidden"}) {
      std::ofstream(root_ + "/built/" + name) << name;
    }
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

// Each data file linked, the build's save and hidden files not: an attempt
// starts from the save it wrote itself, or from START.
TEST_F(BalanceWorkFolder, LinksEveryDataFileButTheSave) {
  const std::string work = root_ + "/seed-1-work";
  std::string why;
  ASSERT_TRUE(MakeWorkFolder(work, root_ + "/built", &why)) << why;
  int links = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(work + "/data")) {
    EXPECT_TRUE(e.is_symlink()) << e.path();
    EXPECT_EQ(fs::read_symlink(e.path()), fs::path(root_ + "/built") / e.path().filename());
    links++;
  }
  EXPECT_EQ(links, 2);
  EXPECT_FALSE(fs::exists(work + "/data/save.dat"));
  RemoveWorkFolder(work);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(fs::is_regular_file(root_ + "/built/enemy.dat")) << "removing the links left the data";
}

// A run killed as a whole leaves its folders; the next run of the same
// seed starts from a clean one, not from that run's save.
TEST_F(BalanceWorkFolder, AnEarlierRunsFolderGoesFirst) {
  const std::string work = root_ + "/seed-1-work";
  fs::create_directories(work + "/data");
  std::ofstream(work + "/data/save.dat") << "an earlier run's save";
  std::string why;
  ASSERT_TRUE(MakeWorkFolder(work, root_ + "/built", &why)) << why;
  EXPECT_FALSE(fs::exists(work + "/data/save.dat"));
  EXPECT_TRUE(fs::is_symlink(work + "/data/enemy.dat"));
}

TEST_F(BalanceWorkFolder, NoDataFolderIsToldByName) {
  std::string why;
  EXPECT_FALSE(MakeWorkFolder(root_ + "/seed-1-work", root_ + "/nowhere", &why));
  EXPECT_NE(why.find(root_ + "/nowhere"), std::string::npos) << why;
}

}  // namespace

// The balance programs' exit status, from the programs themselves on the
// smallest runs that show it: 0 only when every seed or job ran to its end;
// otherwise 1 and one line on stderr for each that did not, saying which and
// why. A damaged data file is told as such, never as a wipe-out; a seed or
// job killed from outside leaves no process playing on and no work folder.
// Each run takes a second or two of the real clock.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pid of a child of `parent`, or -1.
pid_t ChildOf(pid_t parent) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(line.substr(end + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z') found = std::atoi(e->d_name);
  }
  closedir(proc);
  return found;
}

// Waits up to a generous hang guard for `parent` to have a child.
pid_t AwaitChildOf(pid_t parent) {
  for (int i = 0; i < 3000; i++) {
    const pid_t child = ChildOf(parent);
    if (child > 0) return child;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

class BalanceExitStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    char made[] = "/tmp/sulvaneth-balance-exit-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    root_ = made;
  }
  void TearDown() override { fs::remove_all(root_); }

  // A copy of the built data (links) whose enemy table has a word where a
  // number belongs on its third line.
  std::string DamagedData() {
    const std::string built = std::string(SULVANETH_BUILD_DIR) + "/data";
    const std::string data = root_ + "/damaged-data";
    if (fs::exists(data)) return data;
    fs::create_directories(data);
    for (const fs::directory_entry& e : fs::directory_iterator(built)) {
      if (e.path().filename() != "enemy.dat") fs::create_symlink(e.path(), data + "/" + e.path().filename().string());
    }
    std::ifstream in(built + "/enemy.dat");
    std::ofstream out(data + "/enemy.dat");
    std::string line;
    for (int n = 1; std::getline(in, line); n++) out << (n == 3 ? "9 8 x1 5 11 25" : line) << "\n";
    return data;
  }

  // Runs a balance program in the test's folder; `meanwhile` gets its pid
  // while it runs. Its exit status; its output in out_ and err_.
  int Run(const std::string& program, std::vector<std::string> args,
          const std::function<void(pid_t)>& meanwhile = nullptr) {
    args.insert(args.begin(), std::string(BALANCE_PROGRAMS) + "/" + program);
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(root_.c_str()) != 0) _exit(126);
      const int out = open((root_ + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open((root_ + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (pid < 0) return -1;
    if (meanwhile) meanwhile(pid);
    // A generous hang guard: these runs take a second or two.
    int status = 0;
    for (int i = 0; i < 6000 && waitpid(pid, &status, WNOHANG) == 0; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << program << " did not end within a minute";
    }
    out_ = ReadAll(root_ + "/out.txt");
    err_ = ReadAll(root_ + "/err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string root_, out_, err_;
};

TEST_F(BalanceExitStatus, EndsWithOneAndSaysWhyUnlessEverySeedAndJobRanToItsEnd) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    bool damaged;
    int code;
    const char* line;  // on stderr, or nullptr: no line of the program's own
  };
  const Case cases[] = {
      {"battle_sweep", {"--maps=0", "--quarters=0", "--seeds=1", "--battles=1", "--ends=low"}, false, 0, nullptr},
      {"battle_sweep",
       {"--maps=0", "--quarters=0", "--seeds=1", "--battles=1", "--ends=low"},
       true,
       1,
       "battle_sweep: map 0 q0 hero lv1 seed 1: damaged data: ./data/enemy.dat: line 3: \"x1\" is not a number\n"},
      {"honest_run",
       {"--seeds", "1", "--hours", "0.002"},
       false,
       1,
       "honest_run: bot seed 1: out of game time"},
      {"honest_run",
       {"--seeds", "1"},
       true,
       1,
       "honest_run: bot seed 1: damaged data: ./data/enemy.dat: line 3: \"x1\" is not a number\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (c.damaged && std::string(c.program) == "honest_run") {
      args.push_back("--data");
      args.push_back(DamagedData());
    } else if (c.damaged) {
      args.push_back("--data=" + DamagedData());
    }
    SCOPED_TRACE(std::string(c.program) + (c.damaged ? " on damaged data" : "") + ", " + args[0] + " " + args[1]);
    EXPECT_EQ(Run(c.program, args), c.code) << err_;
    const std::string own = std::string(c.program) + ": ";
    if (c.line == nullptr) {
      EXPECT_EQ(err_.find(own), std::string::npos) << err_;
    } else {
      EXPECT_NE(err_.find(c.line), std::string::npos) << err_;
    }
  }
}

// The game's data loader stops the attempt with every member absent: no
// wipe-out, no story battle lost.
TEST_F(BalanceExitStatus, DamagedDataIsNoWipeOut) {
  EXPECT_EQ(Run("honest_run", {"--seeds", "1", "--data", DamagedData()}), 1) << err_;
  const std::string log = ReadAll(root_ + "/honest-run-logs/bot/seed-1.log");
  EXPECT_EQ(log.find("\nW "), std::string::npos) << log;
  EXPECT_NE(out_.find("damaged"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("wiped out"), std::string::npos) << out_;
}

// A seed's process killed from outside while its attempt plays: the attempt
// goes with it, and so does the seed's work folder.
TEST_F(BalanceExitStatus, AKilledSeedLeavesNoAttemptAndNoFolder) {
  pid_t attempt = -1;
  const int code = Run("honest_run", {"--seeds", "1", "--hours", "4"}, [&attempt](pid_t run) {
    const pid_t seed = AwaitChildOf(run);
    attempt = seed > 0 ? AwaitChildOf(seed) : -1;
    if (seed > 0) kill(seed, SIGKILL);
  });
  ASSERT_GT(attempt, 0) << "no attempt was seen";
  EXPECT_EQ(code, 1);
  EXPECT_NE(err_.find("honest_run: bot seed 1: crashed: signal 9 (Killed) in the seed's own process\n"),
            std::string::npos)
      << err_;
  EXPECT_TRUE(GoneWithin30s(attempt)) << "the attempt plays on";
  if (!ProcessGone(attempt)) kill(attempt, SIGKILL);
  EXPECT_FALSE(fs::exists(root_ + "/honest-run-logs/bot/seed-1-work"));
}

// A job killed from outside is told as killed, and the sweep's folder, its
// work folder in it, goes as the sweep ends.
TEST_F(BalanceExitStatus, AKilledJobIsToldAndLeavesNoFolder) {
  std::string work;
  const int code =
      Run("battle_sweep", {"--maps=5", "--quarters=0", "--seeds=1", "--battles=300", "--ends=low"},
          [&work](pid_t run) {
            const pid_t job = AwaitChildOf(run);
            if (job <= 0) return;
            // Its folder, once it has gone into it.
            for (int i = 0; i < 3000 && work.find("/work-") == std::string::npos; i++) {
              std::error_code error;
              work = fs::read_symlink("/proc/" + std::to_string(job) + "/cwd", error).string();
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            kill(job, SIGKILL);
          });
  ASSERT_NE(work.find("/work-"), std::string::npos) << "the job was not seen in its folder: " << work;
  EXPECT_EQ(code, 1);
  EXPECT_NE(err_.find("battle_sweep: map 5 q0 four lv18 seed 1: crashed: signal 9 (Killed)\n"), std::string::npos)
      << err_;
  EXPECT_FALSE(fs::exists(fs::path(work).parent_path())) << work;
}

}  // namespace

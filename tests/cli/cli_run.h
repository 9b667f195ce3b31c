#pragma once
// Runs quillmoor-cli in a child process and collects its exit status, stdout and stderr.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixtures.h"

namespace qm::cli {

struct CliRun {
  int status = -1;
  std::string out, err;
  long maxRssKb = 0;         // the child's peak resident memory
  long long bytesRead = -1;  // what the child's read calls delivered (rchar), -1 when unknown
};

// The bytes a child that has exited but is not yet reaped read through read calls.
inline long long BytesReadBy(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

inline std::string Slurp(const std::string& path) {
  const viewer::testing::Bytes b = viewer::testing::ReadAll(path);
  return {b.begin(), b.end()};
}

// In a forked child: becomes quillmoor-cli with these arguments.
[[noreturn]] inline void ExecCli(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(QM_CLI_PATH)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(QM_CLI_PATH, argv.data());
  ::_exit(127);
}

inline CliRun Cli(const std::vector<std::string>& args, const std::string& cwd = ".") {
  viewer::testing::TempDir io;
  const std::string outPath = io.File("out"), errPath = io.File("err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    ExecCli(args);
  }
  siginfo_t exited{};
  ::waitid(P_PID, static_cast<id_t>(pid), &exited, WEXITED | WNOWAIT);
  const long long bytesRead = BytesReadBy(pid);
  int wstatus = 0;
  struct rusage usage {};
  ::wait4(pid, &wstatus, 0, &usage);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, Slurp(outPath), Slurp(errPath),
          usage.ru_maxrss, bytesRead};
}

// Runs quillmoor-cli as a command cut short: the system stops it (SIGXFSZ) when a file it writes
// grows past `limit` bytes. The signal that ended it, or 0 when it exited by itself.
inline int CliStoppedAtFileSize(const std::vector<std::string>& args, rlim_t limit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const struct rlimit cap { limit, limit };
    ::setrlimit(RLIMIT_FSIZE, &cap);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ExecCli(args);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  return WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
}

// `text` with every `from` in it made `to`: one command's output set beside another's.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace qm::cli

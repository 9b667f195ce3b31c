#pragma once
// One whole command run as a child process, as the user runs it: its wall time, the CPU time it
// used (user and system, every thread: what a shared machine's neighbours do not inflate) and its
// peak resident memory, and the bytes its read calls delivered. Shared by the benchmarks that
// measure commands rather than functions.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace qm::bench {

struct ChildRun {
  double seconds = 0;
  double cpuSeconds = 0;
  long maxRssKb = 0;
  // What its read calls delivered, from files and pipes alike (the kernel's rchar, which counts
  // the threads and the children it waited for too; not pages mapped into memory); -1 unknown.
  long long readBytes = -1;
  int status = -1;  // the exit status, -1 when killed by a signal
  bool Ok() const { return status == 0; }
};

// The rchar line of /proc/PID/io: still there while the finished child waits to be reaped.
inline long long ReadBytesOf(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// `args[0]` is the program. Its output is thrown away unless `keepOutput`.
inline ChildRun RunChild(const std::vector<std::string>& args, bool keepOutput = false) {
  std::fflush(stdout);  // else the child's copy of what is buffered is printed twice
  std::fflush(stderr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!keepOutput) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ChildRun r;
  // Its counters are read once it has exited but before it is reaped, when they are final.
  siginfo_t exited{};
  if (pid < 0 || ::waitid(P_PID, static_cast<id_t>(pid), &exited, WEXITED | WNOWAIT) != 0) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.readBytes = ReadBytesOf(pid);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return r;
  const auto cpu = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  r.cpuSeconds = cpu(usage.ru_utime) + cpu(usage.ru_stime);
  r.maxRssKb = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace qm::bench

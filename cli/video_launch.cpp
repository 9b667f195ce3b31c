// quillmoor-cli's side of `video` and `export`: the helper that carries FFmpeg's libraries is run
// in this process's place, so the other commands start without loading them. The helper is found
// beside this program's own file (never through PATH or the current directory).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/video_run.h"

#ifndef QM_VIDEO_HELPER
#define QM_VIDEO_HELPER "../libexec/quillmoor/quillmoor-video"
#endif

namespace qm::cli {
namespace {

// The folder of the running program's file, links resolved.
std::string OwnFolder() {
  std::vector<char> path(4096);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  const std::string self(path.data(), static_cast<size_t>(n));
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

// Runs `command` in the helper in this process's place; returns only when it cannot.
int RunInHelper(const std::string& command, const CommandArgs& args) {
  const std::string folder = OwnFolder();
  if (folder.empty()) {
    Complain(command + ": cannot find this program's own folder: " + std::strerror(errno));
    return kExitFailure;
  }
  const std::string helper = folder + QM_VIDEO_HELPER;
  // The words the helper parses as this program did: options, then "--" and the files, so that
  // a file named like an option stays a name.
  std::vector<std::string> words = {helper, command};
  for (const auto& [key, value] : args.values) {
    words.push_back(key);
    words.push_back(value);
  }
  words.insert(words.end(), args.flags.begin(), args.flags.end());
  words.push_back("--");
  words.insert(words.end(), args.operands.begin(), args.operands.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  ::execv(helper.c_str(), argv.data());
  Complain(command + ": cannot run " + helper + ": " + std::strerror(errno));
  return kExitFailure;
}

}  // namespace

int RunVideo(const CommandArgs& args) { return RunInHelper("video", args); }

int RunExport(const CommandArgs& args) { return RunInHelper("export", args); }

}  // namespace qm::cli

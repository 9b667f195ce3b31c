#pragma once
// The commands of quillmoor-cli. Each gets its own words (after the command name) and returns the
// exit status: 0 success, 1 input not what the command needs, 2 usage error or I/O failure.

#include <string>
#include <vector>

namespace qm::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitWrongInput = 1;
inline constexpr int kExitFailure = 2;

using Words = std::vector<std::string>;

int RunConvert(const Words& words);
int RunConvertDir(const Words& words);
int RunProbe(const Words& words);
int RunInfo(const Words& words);
int RunFrames(const Words& words);
int RunList(const Words& words);
int RunExtract(const Words& words);
int RunAudio(const Words& words);
int RunVideo(const Words& words);
// info --json; `extended`: the facts the extended readers give (stream-clock timing).
int RunInfoJson(const Words& words, bool extended);

// "quillmoor-cli: " + message on stderr, and a pointer to --help; returns kExitFailure.
int UsageError(const std::string& message);
// One line on stderr: "quillmoor-cli: " + message.
void Complain(const std::string& message);

}  // namespace qm::cli

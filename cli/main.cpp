// quillmoor-cli: the viewer's readers and writers for batch work, scripting and diagnosis.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "cli/commands.h"

namespace {

constexpr const char* kUsage = "usage: quillmoor-cli COMMAND [OPTIONS] ARGS... (see --help)";

constexpr const char* kHelp = R"(usage: quillmoor-cli COMMAND [OPTIONS] ARGS...

Reads 3DO cels, IMAG images, SCRN banners, Cinepak stream files and BIG archives.

Commands:
  convert [--format bmp|png] [-o OUT] FILE...
        Show each FILE as the window does (one viewer state for all of them, so a cel
        without a palette uses the last palette read) and write its picture to FILE.bmp
        (or FILE.png). -o names the output, with one FILE only.
  convert-dir [--format bmp|png] [-j N] DIR
        Convert Current Dir on DIR: every plain file in name order, outputs beside them,
        one log line per picture on stdout. -j N converts on N threads with the same result.
  probe FILE
        One JSON line with each reader's result code (null when not tried).
  info [-x] FILE...
        What each file is: kind, size, depth and packing, frames, members. -x: Extended
        reading; a stream's film is found by the robust walk and timed by its stream clock.
  info --json [-x] FILE...
        One JSON object per file: file, kind, width, height, depth, frames, duration_ms,
        fps, audio (codec, rate, channels, samples) or null. -x: stream-clock timing.
  frames [-x] [-n N] [-o DIR] [--format bmp|png|none] STREAM
        Open STREAM, print "0 R" with the open result, write DIR/frame_0000.bmp, then step
        N times (default: the film's frame count, at most the frames the file holds),
        printing "i R" and writing frame_i. Exit 1 when a step fails (stderr names them).
        -x: Extended reading (stream blocks, several Cinepak strips).
  list ARCHIVE
        The members of a BIG archive: index, offset, length, name.
  extract [-o DIR] ARCHIVE
        Write every member of a BIG archive into DIR (default: ext_NAME beside it).
  audio [-o OUT.wav] [-c N] STREAM
        The stream's sound as a 16-bit PCM WAV (default OUT: STREAM.wav) at its own rate
        and channel count. N: the SNDS channel (default: the lowest with a sound header).
  video [-o OUT] [--format mkv|mp4] [-c N] STREAM
        The stream's pictures and sound as one video file, each frame at its stream-clock
        time: lossless FFV1 and FLAC in Matroska (default OUT: STREAM.mkv), or H.264 and
        AAC in MP4 (STREAM.mp4). A progress line on a terminal.

Exit status: 0 success, 1 input not what the command needs (the reason and the reader's
result code on stderr), 2 usage error or I/O failure.
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage << '\n';
    return qm::cli::kExitFailure;
  }
  const std::string_view command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return qm::cli::kExitOk;
  }
  const qm::cli::Words words(argv + 2, argv + argc);
  for (const auto& w : words) {
    if (w == "--") break;  // what follows is a file name, whatever it looks like
    if (w == "--help" || w == "-h") {
      std::cout << kHelp;
      return qm::cli::kExitOk;
    }
  }
  if (command == "convert") return qm::cli::RunConvert(words);
  if (command == "convert-dir") return qm::cli::RunConvertDir(words);
  if (command == "probe") return qm::cli::RunProbe(words);
  if (command == "info") return qm::cli::RunInfo(words);
  if (command == "frames") return qm::cli::RunFrames(words);
  if (command == "list") return qm::cli::RunList(words);
  if (command == "extract") return qm::cli::RunExtract(words);
  if (command == "audio") return qm::cli::RunAudio(words);
  if (command == "video") return qm::cli::RunVideo(words);
  return qm::cli::UsageError("unknown command " + std::string(command));
}

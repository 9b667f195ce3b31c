// audio: a stream's or a sound file's sound as a 16-bit PCM WAV file at its own rate and channel
// count.

#include <optional>

#include "cli/command.h"
#include "sound/wav_writer.h"
#include "viewer/file_reading.h"
#include "viewer/image_folders.h"
#include "viewer/output_file.h"
#include "viewer/wav_file.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOutOption = {"-o", nullptr, "OUT.wav",
                                   "the output file (default: STREAM.wav)"};
// The range goes with the option, so the upper bound fits the uint32_t that Run converts the
// number to.
constexpr OptionSpec kChannelOption = {"-c",
                                       nullptr,
                                       "N",
                                       "the SNDS channel (default: the lowest with a sound header)",
                                       {0, 0xFFFF, "a channel number"}};
constexpr OptionSpec kOptions[] = {kOutOption, kChannelOption};

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("audio needs exactly one STREAM");
  std::optional<uint32_t> channel;
  // Tests whether -c was given and not its value, so channel 0 can be asked for. Left empty, the
  // choice falls to OpenChannel.
  if (const auto n = args.Count(kChannelOption)) channel = static_cast<uint32_t>(*n);
  const std::string& path = args.operands[0];
  // A file inside a disc image is read in place; its WAV goes under ext_IMAGENAME.
  viewer::FileReading reading(path, true);
  viewer::SoundTrackFacts track;
  viewer::SoundBlocks samples;
  std::string error;
  // Only Ok lets the code go on to use track and samples. The two failures differ in exit status
  // alone: unreadable against unsuitable input.
  switch (reading.OpenChannel(channel, track, samples, error)) {
    case viewer::FileReading::SoundResult::Ok: break;
    case viewer::FileReading::SoundResult::CannotRead:
      Complain(path + ": " + error);
      return kExitFailure;
    case viewer::FileReading::SoundResult::WrongInput:
      Complain(path + ": " + error);
      return kExitWrongInput;
  }
  // WAV keeps its sizes in 32-bit fields. The check comes before the output path is prepared, so a
  // sound that is too long leaves nothing behind.
  if (!sound::FitsOneWav(track.samples, track.channels)) {
    Complain(path + ": the sound is too long for one WAV file");
    return kExitWrongInput;
  }
  std::string notice;
  // The default adds to the full name: film.str becomes film.str.wav. The notice is printed before
  // the empty path is tested, so it is seen on failure too.
  const std::string out =
      viewer::WritableOutputPath(args.Value(kOutOption).value_or(path + ".wav"), &notice);
  if (!notice.empty()) Complain(notice);
  if (out.empty()) return kExitFailure;
  const viewer::WriteResult w = viewer::WriteWavFile(out, track, samples);
  if (!w) {
    Complain(w.error);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

// A const object at namespace scope is private to its source file unless declared extern first;
// without this line other files could not link to the command.
extern const Command kAudioCommand;
const Command kAudioCommand = {
    "audio", "STREAM", kOptions,
    "The stream's sound as a 16-bit PCM WAV at its own rate and channel count.", Run};

}  // namespace qm::cli

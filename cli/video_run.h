#pragma once
// The `video` command's work, apart from its row: quillmoor-cli hands it to a helper program that
// carries FFmpeg's libraries (video_launch.cpp), so that no other command pays for loading them;
// the helper does the export itself (video_export.cpp).

#include "cli/command.h"

namespace qm::cli {

// `args` have been checked by the command's row (one STREAM, --format mkv|mp4, -c in range).
int RunVideo(const CommandArgs& args);

inline constexpr OptionSpec kVideoOutOption = {
    "-o", nullptr, "OUT", "the output file (default: STREAM.mkv, or STREAM.mp4)"};
inline constexpr OptionSpec kVideoFormatOption = {
    nullptr, "--format", "mkv|mp4", "lossless FFV1 and FLAC in Matroska, or H.264 and AAC in MP4"};
inline constexpr OptionSpec kVideoChannelOption = {
    "-c",
    nullptr,
    "N",
    "the SNDS channel (default: the lowest with a sound header)",
    {0, 0xFFFF, "a channel number"}};

}  // namespace qm::cli

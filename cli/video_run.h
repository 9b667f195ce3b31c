#pragma once
// The `video` and `export` commands' work, apart from its row: quillmoor-cli hands it to a helper
// program that carries FFmpeg's libraries (video_launch.cpp), so that no other command pays for
// loading them; the helper does the export itself (video_export.cpp).

#include "cli/command.h"

namespace qm::cli {

// `args` have been checked by the command's row (one STREAM, --format mkv|mp4, -c in range).
int RunVideo(const CommandArgs& args);

// `export` in the same helper (its films are videos); `args` checked by its row (export_command).
int RunExport(const CommandArgs& args);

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

inline constexpr OptionSpec kExportOutOption = {
    "-o", nullptr, "DIR", "the export folder (default: the first PATH + .export beside it)"};
inline constexpr OptionSpec kExportJobsOption = {
    "-j", "--jobs", "N", "files exported at a time (default: the number of cores)", {1, 256}};
inline constexpr OptionSpec kExportVideoOption = {
    nullptr, "--video", "mkv|mp4", "films as FFV1 and FLAC in Matroska, or H.264 and AAC in MP4"};
inline constexpr OptionSpec kExportForceOption = {
    nullptr, "--force", nullptr, "rewrite outputs that exist (default: keep them)"};

}  // namespace qm::cli

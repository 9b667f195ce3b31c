#pragma once
// Options that several commands share, declared and parsed in one place.

#include <optional>
#include <string>

#include "cli/command.h"
#include "viewer/picture_writer.h"
#include "viewer/viewer_state.h"

namespace qm::cli {

inline constexpr OptionSpec kExtendedOption = {
    "-x", "--extended", nullptr, "Extended reading: also the readers of real-world files"};
inline constexpr OptionSpec kFormatOption = {nullptr, "--format", "bmp|png",
                                             "picture format (default bmp)"};

// --format's value; when absent, the format `outName`'s extension asks for (a.png), else bmp.
// Nothing for "none", where `option` lists it.
std::optional<viewer::PictureFormat> FormatOption(const CommandArgs& args, const OptionSpec& option,
                                                  const std::string& outName = {});

// The viewer's Extended reading switch, as -x sets it.
void ApplyExtended(const CommandArgs& args, viewer::ViewerState& v);

// The one-line hint on stderr that an extended reader would read `file` (better).
void PrintExtendedHint(const std::string& file, const char* phrase);
// The same line, for printing later; empty when there is no hint.
std::string ExtendedHintMessage(const std::string& file, const char* phrase);

}  // namespace qm::cli

/*
 * Reads the options that commands share and words the hint about Extended reading. A null phrase
 * means there is no hint: one function then returns an empty string and the other prints nothing.
 */
#include "cli/common_options.h"

#include "viewer/display_file.h"

namespace qm::cli {

std::optional<viewer::PictureFormat> FormatOption(const CommandArgs& args, const OptionSpec& option,
                                                  const std::string& outName) {
  const std::optional<std::string> value = args.Value(option);
  // The output name counts only without the option: --format bmp with a.png still gives bmp.
  if (!value) return viewer::PictureFormatOfName(outName).value_or(viewer::PictureFormat::Bmp);
  return viewer::ParsePictureFormat(*value);
}

void ApplyExtended(const CommandArgs& args, viewer::ViewerState& v) {
  v.extended = args.Flag(kExtendedOption);
}

std::string ExtendedHintMessage(const std::string& file, const char* phrase) {
  return phrase ? file + ": " + viewer::ExtendedHintLine(phrase, "(-x)") : std::string();
}

void PrintExtendedHint(const std::string& file, const char* phrase) {
  if (phrase) Complain(ExtendedHintMessage(file, phrase));
}

}  // namespace qm::cli

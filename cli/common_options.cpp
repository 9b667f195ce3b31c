#include "cli/common_options.h"

#include "viewer/display_file.h"

namespace qm::cli {
namespace {

// "bmp|png|none" as "bmp, png or none".
std::string Choices(const std::string& values) {
  std::string s = values;
  const size_t last = s.rfind('|');
  if (last != std::string::npos) s.replace(last, 1, " or ");
  for (size_t at = s.find('|'); at != std::string::npos; at = s.find('|')) s.replace(at, 1, ", ");
  return s;
}

}  // namespace

bool ReadFormatOption(const CommandArgs& args, const OptionSpec& option,
                      std::optional<viewer::PictureFormat>& format, const std::string& outName) {
  const std::optional<std::string> value = args.Value(option.Key());
  if (!value) {
    format = viewer::PictureFormatOfName(outName).value_or(viewer::PictureFormat::Bmp);
    return true;
  }
  format = viewer::ParsePictureFormat(*value);
  if (format) return true;
  const std::string values = option.value;
  if (*value == "none" && values.find("none") != std::string::npos) return true;
  UsageError(option.Key() + " must be " + Choices(values));
  return false;
}

void ApplyExtended(const CommandArgs& args, viewer::ViewerState& v) {
  v.extended = args.Flag(kExtendedOption.Key());
}

std::string ExtendedHintMessage(const std::string& file, const char* phrase) {
  return phrase ? file + ": " + viewer::ExtendedHintLine(phrase, "(-x)") : std::string();
}

void PrintExtendedHint(const std::string& file, const char* phrase) {
  if (phrase) Complain(ExtendedHintMessage(file, phrase));
}

}  // namespace qm::cli

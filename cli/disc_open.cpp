/*
 * Opens images for the disc commands and turns failures into messages and exit statuses. A file of
 * the wrong kind is told apart from one that cannot be read, while damage inside an opened image
 * is reported separately and leaves the image usable.
 */
#include "cli/disc_open.h"

#include "cli/command.h"

namespace qm::cli {

// `status` is written only on failure, so callers set it beforehand.
std::optional<disc::DiscImage> OpenDiscImage(const std::string& path, int& status) {
  std::string error;
  bool notDisc = false;
  auto image = disc::DiscImage::Open(path, error, &notDisc);
  if (!image) {
    Complain(notDisc ? path + ": not a 3DO disc image: " + error : error);
    status = notDisc ? kExitWrongInput : kExitFailure;
  }
  return image;
}

int ReportDiscProblems(const std::string& image, const std::vector<disc::DiscProblem>& problems) {
  for (const auto& p : problems) Complain(image + ": " + p.path + ": " + p.reason);
  return problems.empty() ? kExitOk : kExitWrongInput;
}

}  // namespace qm::cli

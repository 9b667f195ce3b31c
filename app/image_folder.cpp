/*
 * Answers questions about paths that may lead into a disc image. Each question resolves the path
 * afresh through OpenImageFolder and keeps nothing open afterwards, so asking twice opens the
 * image twice. A path that does not resolve gives an empty result, or the host's own answer where
 * there is one.
 */
#include "app/image_folder.h"

#include <QFileInfo>
#include <algorithm>

#include "app/native_name.h"
#include "app/volumes.h"
#include "disc/disc_image.h"
#include "disc/image_path.h"

namespace qm::app {
namespace {

struct OpenFolder {
  disc::ImagePath at;
  disc::DiscImage image;
  disc::DiscEntry folder;
};

std::optional<OpenFolder> OpenImageFolder(const QString& path) {
  auto at = disc::SplitAtImage(NativeName(path), true);
  if (!at) return std::nullopt;
  std::string error;
  auto image = disc::DiscImage::Open(at->image, error);
  if (!image) return std::nullopt;
  auto folder = image->Find(at->inner, error);
  // A file inside the image is found as well, but only a directory counts as a folder here.
  if (!folder || !folder->directory) return std::nullopt;
  return OpenFolder{std::move(*at), std::move(*image), std::move(*folder)};
}

}  // namespace

std::optional<ImageFolder> ImageFolderAt(const QString& path) {
  const auto open = OpenImageFolder(path);
  if (!open) return std::nullopt;
  return ImageFolder{QFile::decodeName(QByteArray::fromStdString(open->at.image)),
                     QString::fromStdString(open->image.Label().volumeName)};
}

bool IsDiscImageFile(const QString& path) {
  // For /games/game.iso/Art the image lookup succeeds but isFile() fails on the host, so only the
  // image file itself passes.
  return QFileInfo(path).isFile() && ImageFolderAt(path).has_value();
}

QStringList ImageSubfolders(const QString& path) {
  const auto open = OpenImageFolder(path);
  if (!open) return {};
  // Problems met here are dropped; ImageFolderProblems reads the folder again to report them.
  std::vector<disc::DiscProblem> problems;
  QStringList names;
  for (const disc::DiscEntry& e : open->image.ReadDirectory(open->folder, problems)) {
    if (e.directory) names << QFile::decodeName(QByteArray::fromStdString(e.hostName));
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names equal but for case fall back to an exact comparison, so "Art" comes before "art"
    // whatever order the disc lists them in.
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

QString ImageFolderProblems(const QString& path) {
  const auto open = OpenImageFolder(path);
  if (!open) return {};
  std::vector<disc::DiscProblem> problems;
  open->image.ReadDirectory(open->folder, problems);
  if (problems.empty()) return {};
  const auto& first = problems.front();
  QString text =
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(open->at.image))).fileName() +
      QStringLiteral(" is damaged: ") +
      QFile::decodeName(QByteArray::fromStdString(first.path.empty() ? "/" : first.path)) +
      QStringLiteral(": ") + QString::fromStdString(first.reason);
  // Only the first problem is spelled out: three problems end in "(and 2 more)".
  if (problems.size() > 1) text += QStringLiteral(" (and %1 more)").arg(problems.size() - 1);
  return text;
}

QString HostFolderOf(const QString& path) {
  const auto folder = ImageFolderAt(path);
  // /games/game.iso/Art gives /games; a path outside an image comes back unchanged.
  return folder ? QFileInfo(folder->image).absolutePath() : path;
}

QString DriveOf(const QString& path) {
  const auto folder = ImageFolderAt(path);
  return folder ? folder->image : VolumeOf(path, MountedVolumes());
}

bool IsListableFolder(const QString& path) {
  // The host is asked first, so an ordinary folder costs no attempt to open an image.
  return QFileInfo(path).isDir() || ImageFolderAt(path).has_value();
}

}  // namespace qm::app

#pragma once
// Disc images as folders of the lists: a path such as /games/game.iso/Art names the folder Art
// inside the image /games/game.iso. The lists hold such paths like any other; the process's
// working directory is then the folder that holds the image, since the host cannot enter it.

#include <QString>
#include <QStringList>
#include <optional>

namespace qm::app {

struct ImageFolder {
  QString image;  // the image file on the host
  QString label;  // the disc's volume name
};

// The image when `path` names a 3DO disc image or a folder inside one; nothing for a folder of
// the host or anything else.
std::optional<ImageFolder> ImageFolderAt(const QString& path);
// True when `path` is a file holding a 3DO disc image.
bool IsDiscImageFile(const QString& path);
// What is damaged in a folder of an image, in one sentence ("" when nothing is): the lists show
// what could be read.
QString ImageFolderProblems(const QString& path);
// The folders directly inside a folder of an image, in the directory list's order.
QStringList ImageSubfolders(const QString& path);
// The host folder that stands for `path` as the working directory: path itself, or the folder
// holding the image it passes through.
QString HostFolderOf(const QString& path);
// The "drive" of a folder: the open disc image, else the mounted volume that holds it.
QString DriveOf(const QString& path);
// A folder the lists can move to: a folder of the host or of a disc image.
bool IsListableFolder(const QString& path);

}  // namespace qm::app

/*
 * Lists the browsable mount points and finds the one that holds a path. Both jobs rest on IsUnder,
 * which compares path text only, so links and ".." are not resolved.
 */
#include "app/volumes.h"

#include <QStorageInfo>
#include <algorithm>

namespace qm::app {
namespace {

bool IsUnder(const QString& path, const QString& root) {
  // Appending a slash to "/" would give "//", which ordinary paths do not start with.
  if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  // The added slash keeps "/mnt/ab" from counting as under "/mnt/a".
  return path == root || path.startsWith(root + QLatin1Char('/'));
}

bool IsSystemMount(const QString& root) {
  static const char* const kSystemTrees[] = {"/proc", "/sys", "/dev", "/run"};
  // Must precede the list test, where "/run" would match it.
  if (IsUnder(root, QStringLiteral("/run/media"))) return false;
  return std::any_of(std::begin(kSystemTrees), std::end(kSystemTrees),
                     [&](const char* tree) { return IsUnder(root, QString::fromLatin1(tree)); });
}

}  // namespace

QStringList MountedVolumes() {
  QStringList roots{QStringLiteral("/")};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    if (!volume.isValid() || !volume.isReady() || root.isEmpty() || IsSystemMount(root)) continue;
    if (!roots.contains(root)) roots.append(root);
  }
  // Skips the first entry so "/" keeps its place.
  std::sort(roots.begin() + 1, roots.end());
  return roots;
}

QString VolumeOf(const QString& path, const QStringList& volumes) {
  QString best = QStringLiteral("/");
  for (const QString& root : volumes) {
    if (IsUnder(path, root) && root.size() > best.size()) best = root;
  }
  return best;
}

}  // namespace qm::app

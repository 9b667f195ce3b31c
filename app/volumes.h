#pragma once
// Drives, as far as Linux has them: the mounted volumes a person would browse. A "drive" is named
// by its mount point, and the drive of a directory is the volume that holds it.

#include <QString>
#include <QStringList>

namespace qm::app {

// Mount points of real file systems, sorted; "/" is always first. Kernel and run-time mounts
// (/proc, /sys, /dev, /run except removable media under /run/media) are left out.
QStringList MountedVolumes();

// The mount point among `volumes` that holds `path` (the longest one that is a path prefix);
// "/" when none does.
QString VolumeOf(const QString& path, const QStringList& volumes);

}  // namespace qm::app

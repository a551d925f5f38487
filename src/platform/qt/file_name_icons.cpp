#include "platform/qt/file_name_icons.h"

#include <QFileInfo>

namespace vx {

QIcon FileNameIconProvider::icon(const QFileInfo& info) const {
    // A look at the file system's entry, never into the file.
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString FileNameIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
}

} // namespace vx

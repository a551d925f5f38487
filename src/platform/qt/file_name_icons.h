#pragma once

#include <QFileIconProvider>

namespace vx {

// The file dialogs' icons and kinds of file, told from the names alone. Qt's own provider reads
// each listed file's first bytes to tell its kind. Opening and closing a file this process also
// holds through SQLite (the test archive, in the application data folder) drops every POSIX lock
// the process holds on it; another program closing the archive then takes itself for its last
// user and deletes the journal this one still writes to, and what is written after is lost.
class FileNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

} // namespace vx

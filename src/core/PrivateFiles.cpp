/*
 * Saves a file by way of a draft: write() fills a hidden file beside the target, syncs it, renames
 * it over the target and then syncs the folder. makeFolder() comes first and works upwards until
 * it meets a folder that exists. A failed system call reaches the caller as an Outcome worded from
 * errno, so systemFailure() has to run before another call can change errno.
 */
#include "core/PrivateFiles.h"

#include "core/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantine::PrivateFiles {
namespace {

Outcome systemFailure(const char* action, const QString& path)
{
    // Taken first, since the calls that build the message below may overwrite errno.
    const QString reason = qt_error_string(errno);
    return Outcome::failure(qformat("Could not {} {}: {}.", action, QFileInfo(path).fileName(), reason));
}

bool writeAll(int descriptor, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // A write may take fewer bytes than it was given: if 4 of 10 go out, the next round offers
        // the other 6. An interrupted call returns -1, which counts as 0 bytes, so the same bytes
        // are offered again.
        const ssize_t written = ::write(descriptor, bytes.data(), static_cast<size_t>(bytes.size()));
        if (written < 0 && errno != EINTR)
            return false;
        bytes = bytes.sliced(std::max<ssize_t>(written, 0));
    }
    return true;
}

/// Makes a rename durable. Not every file system can, and the file is in place either way.
void syncFolder(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

Outcome makeFolder(const QString& path)
{
    // Cleaning drops a trailing slash; for "/a/b/" absolutePath() would otherwise name "/a/b"
    // itself and not its parent.
    const QFileInfo folder(QDir::cleanPath(path));
    if (folder.isDir())
        return Outcome::success();
    if (Outcome parent = makeFolder(folder.absolutePath()); !parent)
        return parent;
    // Another thread may have made it in the meantime.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && !(errno == EEXIST && QFileInfo(path).isDir()))
        return systemFailure("create the folder", path);
    return Outcome::success();
}

Outcome write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo file(path);
    if (Outcome folder = makeFolder(file.absolutePath()); !folder)
        return folder;

    // One fixed name, so that what a crash leaves behind is cleared by the next write.
    const QByteArray draft = QFile::encodeName(qformat("{}/.{}.saving", file.absolutePath(), file.fileName()));
    ::unlink(draft.constData());
    // O_EXCL fails if anything already has the draft's name, even a symbolic link, so the bytes go
    // into a file that this call has made.
    const int descriptor = ::open(draft.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return systemFailure("save", path);

    const bool replaced = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0
                          && std::rename(draft.constData(), QFile::encodeName(path).constData()) == 0;
    // Worded before close() and unlink(), which could replace the errno of the step that failed.
    Outcome outcome = replaced ? Outcome::success() : systemFailure("save", path);
    ::close(descriptor);
    if (replaced)
        syncFolder(file.absolutePath());
    else
        ::unlink(draft.constData());
    return outcome;
}

std::optional<QByteArray> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, so only this check tells a partial read from
    // a whole one. An empty file gives an empty array, not nullopt.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace corvantine::PrivateFiles

/*
 * Implements the test ground's helpers for New York times, for files in its home and for making a
 * save fail and work again.
 */
#include "support/Rig.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <sys/stat.h>

namespace corvantine {

QDateTime newYorkTime(const char* text)
{
    const QString wall = QString::fromLatin1(text);
    // The first 10 characters are the date, and the time starts at index 11, past the separator.
    return Dates::instantAt(Dates::parseDay(wall.left(10)).value(), QTime::fromString(wall.mid(11), Qt::ISODate),
                            Dates::newYork());
}

void Rig::writeFile(const QString& name, const QByteArray& bytes) const
{
    ASSERT_TRUE(PrivateFiles::write(storage.path(name), bytes));
}

void Rig::blockWrites(const QString& name) const
{
    // A folder in the place of the draft that every write begins with.
    ASSERT_TRUE(PrivateFiles::makeFolder(storage.path(qformat(".{}.saving", name))));
}

void Rig::allowWrites(const QString& name) const
{
    // rmdir() removes only an empty folder, so this fails if something was put into it.
    ASSERT_TRUE(QDir().rmdir(storage.path(qformat(".{}.saving", name))));
}

unsigned modeOf(const QString& path)
{
    struct stat status {
    };
    // The mask drops the file type: 0100600 becomes 0600. A path that cannot be examined gives 0.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777U : 0;
}

} // namespace corvantine

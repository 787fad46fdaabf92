/*
 * Keeps a second copy of the application from running on the same folder by holding an exclusive
 * lock on the folder itself. The lock lives as long as the open descriptor, so the system also
 * frees it after a crash.
 */
#include "platform/SingleInstance.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvantine {

SingleInstance::~SingleInstance()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Outcome SingleInstance::claim(const QString& folder)
{
    if (Outcome made = PrivateFiles::makeFolder(folder); !made)
        return made;
    // Close-on-exec keeps programs started from here from inheriting the descriptor, which would
    // hold the lock after this process ends.
    m_descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0)
        return Outcome::success();
    if (errno == EWOULDBLOCK)
        return Outcome::failure(u"Corvantine is already running."_s);
    const QString reason = qt_error_string(errno);
    return Outcome::failure(qformat("Could not lock {}: {}.", folder, reason));
}

} // namespace corvantine

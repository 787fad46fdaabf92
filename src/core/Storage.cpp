/*
 * Reads and writes named files in the support folder through PrivateFiles, and remembers by name
 * what went wrong. loadWith() decides whether a name is protected; write() then has to move the
 * old file away before it may replace it. Results of writes pass through noteWrite(), which keeps
 * the error texts and announces a change.
 */
#include "core/Storage.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QDir>
#include <QFileInfo>

namespace corvantine {

Storage::Storage(QString homeFolder)
    : m_home(std::move(homeFolder))
{}

QString Storage::supportFolder() const
{
    return m_home + u"/Library/Application Support/Corvantine"_s;
}

QString Storage::logsFolder() const
{
    return m_home + u"/Library/Logs/Corvantine"_s;
}

QString Storage::path(const QString& name) const
{
    return supportFolder() + u'/' + name;
}

// A name becomes protected when its file was refused or too long and could not be moved, or when
// it exists but gave no bytes. Accepting the file, moving it or finding none lifts the protection.
bool Storage::loadWith(const QString& name, const std::function<bool(const QByteArray&)>& accept, qint64 maxBytes)
{
    const bool tooLong = QFileInfo(path(name)).size() > maxBytes;
    const auto bytes = tooLong ? std::nullopt : read(name);
    const bool loaded = bytes && accept(*bytes);
    // A file that would not open may be sound, and open the next time: it is moved only when a write needs its place.
    if (loaded || (bytes || tooLong ? setAside(name) : !QFileInfo::exists(path(name))))
        m_protected.remove(name);
    else
        m_protected.insert(name);
    return loaded;
}

std::optional<QByteArray> Storage::read(const QString& name) const
{
    return PrivateFiles::read(path(name));
}

Outcome Storage::write(const QString& name, const QByteArray& bytes)
{
    // The second try at moving the old file. If it fails too, nothing is written and the name
    // stays protected.
    if (m_protected.contains(name) && !setAside(name)) {
        return noteWrite(
            name, Outcome::failure(qformat("Could not save {}: an unreadable file of that name is in the way.", name)));
    }
    m_protected.remove(name);
    return noteWrite(name, PrivateFiles::write(path(name), bytes));
}

std::optional<QString> Storage::setAsideAs(const QString& name) const
{
    const auto refuge = m_refuges.constFind(name);
    return refuge == m_refuges.cend() ? std::nullopt : std::optional(*refuge);
}

QString Storage::writeError() const
{
    // The map is sorted by name, so with failures for "b" and "a" the text for "a" is shown.
    // first() needs a map that is not empty.
    return m_writeErrors.isEmpty() ? QString() : m_writeErrors.first();
}

bool Storage::setAside(const QString& name)
{
    // With no regular file there, nothing has to be kept, and that counts as success.
    if (!QFileInfo(path(name)).isFile())
        return true;
    // Earlier refuges are kept: if unreadable-1 and unreadable-2 exist, the file becomes
    // unreadable-3.
    for (int number = 1;; ++number) {
        const QString refuge = qformat("{}.unreadable-{}", name, number);
        if (QFileInfo::exists(path(refuge)))
            continue;
        if (!QDir().rename(path(name), path(refuge)))
            return false;
        m_refuges.insert(name, refuge);
        return true;
    }
}

Outcome Storage::noteWrite(const QString& name, Outcome outcome)
{
    // Only the text on show is compared: while "a" has an error, a new one for "b" emits nothing.
    const QString before = writeError();
    if (outcome)
        m_writeErrors.remove(name);
    else
        m_writeErrors.insert(name, outcome.error());
    if (writeError() != before)
        Q_EMIT changed();
    return outcome;
}

} // namespace corvantine

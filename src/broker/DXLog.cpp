/*
 * Writes log lines to a file on a background thread. Each line is stamped and formatted on the
 * calling thread, so its time is that of the call and not of the disk write; the first call also
 * queues a header.
 */
#include "broker/DXLog.h"

#include "core/Dates.h"
#include "core/PendingWork.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QFile>

namespace corvantine {

namespace {

void appendLogEntry(const QString& path, const QByteArray& entry)
{
    QFile file(path);
    // ExistingOnly makes the open fail when the file is absent, so that PrivateFiles creates it
    // and not QFile.
    if (file.open(QIODevice::Append | QIODevice::ExistingOnly))
        file.write(entry);
    else
        static_cast<void>(PrivateFiles::write(path, entry));
}

} // namespace

DXLog::DXLog(Clock& clock, const QString& folder)
    : m_clock(clock)
    , m_path(folder + u'/' + fileName)
{
    // One thread runs the jobs in the order queued, which keeps the header ahead of the entries.
    m_queue.setMaxThreadCount(1);
}

void DXLog::write(const QString& line)
{
    const QDateTime now = m_clock.now();
    if (!std::exchange(m_started, true)) {
        const QString header = qformat("=== Corvantine DXLink log · {} +0000 ===\n",
                                       Dates::format(now, QTimeZone::utc(), u"yyyy-MM-dd HH:mm:ss"));
        enqueue([path = m_path, header] { static_cast<void>(PrivateFiles::write(path, header.toUtf8())); });
    }
    const QString entry = qformat("[{}] {}\n", Dates::format(now, m_clock.localZone(), u"HH:mm:ss.zzz"), line);
    enqueue([path = m_path, entry] { appendLogEntry(path, entry.toUtf8()); });
}

void DXLog::enqueue(std::function<void()> job)
{
    m_queue.start([job = std::move(job), pending = std::make_shared<PendingWork>()] { job(); });
}

} // namespace corvantine

/*
 * Decides which names may sync and trims times for the stores.
 */
#include "sync/SyncFiles.h"

#include "core/Text.h"

#include <QRegularExpression>

namespace corvantine::SyncFiles {

bool isSynced(const QString& name)
{
    return name == vault || settings.contains(name) || state.contains(name);
}

QByteArray normalizeDates(const QByteArray& bytes)
{
    // "T14:05:09.123Z" becomes "T14:05:09Z"; bytes that are not UTF-8 come back unchanged.
    static const QRegularExpression fraction(uR"((?<=T\d{2}:\d{2}:\d{2})\.\d{1,9}(?=Z))"_s);
    auto text = decodeUtf8(bytes);
    return text && text->contains(fraction) ? text->replace(fraction, QString()).toUtf8() : bytes;
}

} // namespace corvantine::SyncFiles

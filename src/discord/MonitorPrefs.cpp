/*
 * Turns the channel and author settings, as the trader typed them, into a list of ids and a
 * verdict on each message's author.
 */
#include "discord/MonitorPrefs.h"

#include "alerts/DiscordApi.h"

#include <QRegularExpression>

namespace corvantine {

QStringList MonitorPrefs::channelIdSet() const
{
    static const QRegularExpression separators(uR"([,;\s]+)"_s);
    QStringList ids = channelIds.split(separators);
    // This also drops the empty pieces that a leading or trailing separator leaves.
    ids.removeIf([](const QString& id) { return !DiscordApi::isId(id); });
    ids.removeDuplicates();
    ids.sort();
    return ids;
}

bool MonitorPrefs::acceptsAuthor(const DiscordMessage& message) const
{
    const QString filter = authorFilter.trimmed();
    // A filter that is an id is not looked for in names, so digits in a user name do not match it.
    if (DiscordApi::isId(filter))
        return message.authorId == filter;
    return filter.isEmpty() || message.authorName.contains(filter, Qt::CaseInsensitive);
}

} // namespace corvantine

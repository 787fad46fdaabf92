#pragma once

#include "core/Storage.h"
#include "discord/DiscordMessage.h"
#include "discord/MonitorServices.h"

namespace corvantine {

/// Remembers the last message seen in each channel, and reads from Discord's history what was posted after it.
/// A channel's cursor stands still from the start of a gap until that gap has been read, so none is ever jumped.
class ExitCatchUp : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"discord-exit-cursor.json"_s;

    /// Is given each missed message, oldest first. By answering false it asks for that message again at the next
    /// attempt; at the last one it should make do.
    using Replay = std::function<bool(const DiscordMessage& message, bool lastAttempt)>;

    ExitCatchUp(const MonitorServices& services, Replay replay);

    /// Reads the gaps of these channels, in up to four attempts, and forgets the other channels. A channel without a
    /// cursor has no gap: it starts at its newest message.
    void start(const QStringList& channelIds, const QString& token);
    /// Messages may be missed from here on.
    void markGap();
    /// A message came in live.
    void noteSeen(const DiscordMessage& message);
    void forget();

Q_SIGNALS:
    void gaveUp(const QString& reason);

private:
    using Cursors = QMap<QString, QString>;

    Task<> run(QStringList channelIds, QString token, CancelToken run);
    Task<> readGap(QString channelId, QString token, bool lastAttempt, CancelToken run);
    Task<QList<DiscordMessage>> fetch(QString channelId, QString query, QString token);
    void advance(const QString& channelId, const QString& messageId);
    void save();

    const MonitorServices& m_services;
    Replay m_replay;
    Cursors m_cursors;
    QSet<QString> m_caughtUp;
    CancelSource m_run;
};

} // namespace corvantine

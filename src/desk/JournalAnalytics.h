#pragma once

#include "desk/JournalTrades.h"

// In every rule here, a trade that broke even counts as lost. Times of day are New York's.

namespace corvantine::Journal {

/// The trades of one setup or of one entry window.
struct Bucket {
    QString label;
    qint64 wins = 0;
    qint64 total = 0;
    double pl = 0;

    void add(const ClosedTrade& trade);
    /// A fraction; 0 without trades.
    double winRate() const;
    bool isStrong() const { return winRate() >= 0.6; }
    /// "3–1 (75.0%)".
    QString recordText() const;
    /// "62.5% (5/8)", or a dash.
    QString rateText() const;

    bool operator==(const Bucket&) const = default;
};

/// The setups that were traded, highest P&L first.
QList<Bucket> setupBuckets(const Trades& trades);
/// The first three of them.
QList<Bucket> bestSetups(const Trades& trades);
/// All of them, highest win rate first.
QList<Bucket> winRateBySetup(const Trades& trades);
/// The four windows of the session, by time of entry, empty ones included.
QList<Bucket> hourBuckets(const Trades& trades);

struct Mistake {
    QString label;
    qint64 count = 0;

    bool operator==(const Mistake&) const = default;
};

/// Those that were made, most frequent first.
QList<Mistake> mistakes(const Trades& trades);

struct RankedMistake {
    QString rank;
    QString label;
    /// "4 trades (20.0%)".
    QString share;

    bool operator==(const RankedMistake&) const = default;
};

/// The first three of them.
QList<RankedMistake> topMistakes(const Trades& trades);

struct WeeklyReview {
    /// "Mar 3 – Mar 10".
    QString span;
    QString text;
};

/// Of the last seven days. It takes every closed trade, whatever range the page shows.
WeeklyReview weeklyReview(const Trades& all, const QDateTime& now, const QTimeZone& zone);

/// One line for each rule that fires, and none for too few trades.
QStringList coaching(const Trades& trades);
/// What to say when coaching() has no line.
QString noCoachingNote(const Trades& trades);

} // namespace corvantine::Journal

#pragma once

#include "desk/Tone.h"
#include "discord/DetectedSignal.h"
#include "scanner/GeneratedSignal.h"
#include "trading/PaperPosition.h"

namespace corvantine {

/// One row of the signal feed: a Discord alert or a generated signal. The feed is built on demand and never stored.
struct FeedSignal {
    /// That of the alert or of the generated signal.
    QUuid id;
    QDateTime time;
    /// As its source wrote it.
    QString ticker;
    std::optional<QString> expiration;
    std::optional<double> strike;
    SignalDirection direction = SignalDirection::call;
    /// The alert's premium, or the generated signal's mid.
    std::optional<double> entry;
    int confidence = 0;
    QString source;
    TonedText status;
    /// Whether it can still be bought.
    bool actionable = false;
    /// Absent for a Discord alert.
    std::optional<GeneratedSignal> generated;

    bool isCall() const { return direction == SignalDirection::call; }
    /// "Jan 17 152.5 P".
    QString contract() const;

    /// Newest first, and alerts before generated signals of the same instant.
    static QList<FeedSignal> build(const QList<DetectedSignal>& alerts, const QList<GeneratedSignal>& signals,
                                   const QList<PaperPosition>& openPositions, const QDateTime& now);
    /// The row that the trader picked while it is in the feed, or else the first that can be bought, or else the first.
    static std::optional<FeedSignal> selected(const QList<FeedSignal>& feed, const std::optional<QUuid>& picked);
};

} // namespace corvantine

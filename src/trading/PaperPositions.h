#pragma once

#include "core/Poller.h"
#include "market/LivePriceSnapshot.h"
#include "trading/AutoTradeLogEntry.h"
#include "trading/BookAlerts.h"
#include "trading/BookLinks.h"
#include "trading/PaperBuy.h"
#include "trading/ParsedExit.h"
#include "trading/PositionLedger.h"
#include "trading/RecordEdit.h"
#include "trading/Sale.h"

#include <QHash>

namespace corvantine {

class TastytradeAPI;
class TastytradeStore;
class TradingGate;

/// By OCC symbol.
using LivePrices = QHash<QString, LivePriceSnapshot>;

/// The position as a trade left it, or why the trade was refused and nothing changed.
struct [[nodiscard]] TradeResult {
    std::optional<PaperPosition> position;
    QString error;

    explicit operator bool() const { return position.has_value(); }
};

/// The book: every position, open and closed, with the auto-trade log and the live prices. Every buy ends in
/// fakeBuy(). It polls prices from the moment it exists, and after each poll carries out what the exit rules decide.
/// Any sale of a position with a `liveAccount` is also sent to the broker as a real order.
///
/// An operation saves once and signals once, at its end. A change stands even if it could not be saved: the trader is
/// notified, and each tick tries again.
class PaperPositions : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"paper-positions.json"_s;
    static inline const QString logFileName = u"auto-trade-log.json"_s;
    /// The reason that marks a sale as the trader's own.
    static inline const QString manualSellReason = u"Manual fake sell"_s;
    static inline const QString alreadyClosedText = u"This position is already closed."_s;
    static constexpr int refreshIntervalSeconds = Poller::priceInterval / 1s;
    static constexpr qsizetype maxLogEntries = 500;

    /// Whether the prices can be trusted, and with them the automatic exits.
    enum class PriceStatus {
        /// Nothing is open, so nothing needs a price.
        idle,
        /// The broker is signed out, or the poll was stopped.
        paused,
        /// No poll has ended yet.
        waiting,
        live,
        /// The latest poll failed, or none has ended for too long.
        stale,
    };

    PaperPositions(Clock& clock, Storage& storage, const TradingGate& gate, TastytradeAPI& api,
                   const TastytradeStore& session);

    void link(BookLinks links) { m_links = std::move(links); }

    /// Newest first, as are all the lists.
    const QList<PaperPosition>& positions() const { return m_ledger.all(); }
    QList<PaperPosition> openPositions() const { return m_ledger.open(); }
    QList<PaperPosition> closedPositions() const;
    QList<PaperPosition> autoManagedOpen() const;
    std::optional<PaperPosition> find(const QUuid& id) const { return m_ledger.find(id); }
    const QList<AutoTradeLogEntry>& autoLog() const { return m_autoLog; }
    const std::optional<QString>& lastAutoAction() const { return m_lastAutoAction; }

    // Trades and edits

    /// Refuses nothing but a price that is negative or not finite: the gate and the size are the caller's business.
    TradeResult fakeBuy(const PaperBuy& buy);
    /// Closes the whole position. Without `notes` the stored ones stay.
    TradeResult fakeSell(QUuid id, double exitPrice, std::optional<QString> notes, const QString& reason);
    /// Adds contracts to the newest open position on the contract that is on paper only.
    TradeResult topUp(const QString& contractSymbol, qint64 quantity, double price, const QString& reason);
    /// Trims or closes the positions that an alert speaks of, and says how many they were. `replayedFrom` is the
    /// time of a message that is being caught up on: it leaves alone the positions of alerts posted after it, and any
    /// other position opened after it. With `onlyPosition` it acts on
    /// that position alone, if it matches.
    int handleDiscordExit(const ParsedExit& exit, bool includeMoonshot, const std::optional<QString>& messageId = {},
                          const std::optional<QDateTime>& replayedFrom = {},
                          const std::optional<QUuid>& onlyPosition = {});

    /// Puts an exit of the alerter on an open position, where it waits to be applied by the device that trades it. Also
    /// on a view-only device, where the fill that it waits for was booked too.
    Outcome holdDiscordExit(QUuid id, const HeldDiscordExit& held);
    /// Takes held exits, each by its position and message id, off their positions. A view-only device changes nothing:
    /// the book of the device that trades would replace it.
    void endHeldDiscordExits(const QList<std::pair<QUuid, QString>>& ended);
    /// Says in the auto-trade log, where it stands until the trader clears the log, why an exit of the alerter that
    /// waited for an open position was ended without being applied. `action` is the exit's, such as "STOP".
    void logUnappliedDiscordExit(QUuid id, const QString& action, const QString& reason);

    /// Also drops the position's overrides. Like the next two, it is refused on a view-only device.
    Outcome setStrategy(QUuid id, ManageStrategy strategy);
    Outcome setAutoManage(QUuid id, bool enabled);
    /// Deletes the record and sells nothing: contracts at the broker stay there.
    Outcome remove(QUuid id);
    void clearLog();

    /// Take over another device's files without saving them. False, with nothing changed, when they do not decode.
    [[nodiscard]] bool applySyncedPositions(const QByteArray& bytes);
    [[nodiscard]] bool applySyncedLog(const QByteArray& bytes);

    // Prices

    void startLivePolling();
    void stopLivePolling();
    bool isLivePolling() const { return m_poller.isRunning(); }
    /// One extra tick, at once.
    void refreshNow();
    /// What a poll does with the prices that it got: they replace the last ones, and the exits run on them.
    void applyPrices(LivePrices prices);

    /// After a failed poll a snapshot keeps its last prices and carries the error.
    const LivePrices& livePrices() const { return m_livePrices; }
    std::optional<double> midOf(const PaperPosition& position) const;
    /// The mid, or the entry price when there is none.
    double suggestedExit(const PaperPosition& position) const;
    /// When the latest poll ended, even if it failed.
    const std::optional<QDateTime>& lastTickAt() const { return m_lastTickAt; }
    /// Whether lastTickAt() lies too far back for a poll that is working.
    bool isTickOverdue() const;
    /// Why the latest poll failed.
    const std::optional<QString>& priceError() const { return m_priceError; }
    /// It can change without a signal, since a dead poll sends none: ask on a timer.
    PriceStatus priceStatus() const;

    // Money, in dollars

    /// Realized on the local calendar's today.
    double realizedToday() const;
    double unrealizedTotal() const;
    double dayPL() const { return realizedToday() + unrealizedTotal(); }
    double openCostTotal() const;
    /// May be negative.
    double availableCash(double startingBalance) const;

Q_SIGNALS:
    /// The positions or the log changed.
    void changed();
    /// The trader removed a position or set how one is managed, after changed().
    void edited(const RecordEdit& edit);
    /// A tick ended, or the poll started or stopped. Unless the tick traded this is its only signal, though it may
    /// have raised a peak or changed lastAutoAction().
    void pricesChanged();

private:
    BookAlerts alerts() const { return BookAlerts(m_links); }
    Outcome edit(const QUuid& id, RecordEdit::Kind kind, const std::function<void(PaperPosition&)>& change);
    void carryOut(const Sale& sale);
    PaperPosition close(PaperPosition position, double price, const QString& reason);
    void mirrorLiveSell(const PaperPosition& position, qint64 quantity, double price, const QString& reason);
    void evaluateCircuitBreaker();
    void log(const PaperPosition& position, const QString& action, double price, const QString& reason);
    void log(AutoTradeLogEntry entry);
    void commit();

    Task<> pollOnce();
    void failTick(const QList<PaperPosition>& open, const QString& error);
    void endTick();

    void evaluateAutoManage();
    void manage(PaperPosition position, const LivePriceSnapshot& snapshot);
    void evaluateMoonshot(PaperPosition position, const LivePriceSnapshot& snapshot);
    void attemptScaleIn(PaperPosition position, const LivePriceSnapshot& snapshot);
    void expireStalePositions();

    Clock& m_clock;
    Storage& m_storage;
    const TradingGate& m_gate;
    TastytradeAPI& m_api;
    const TastytradeStore& m_session;
    BookLinks m_links;

    PositionLedger m_ledger;
    QList<AutoTradeLogEntry> m_autoLog;
    std::optional<QString> m_lastAutoAction;
    bool m_logUnsaved = false;
    bool m_changePending = false;
    bool m_saveFailing = false;

    LivePrices m_livePrices;
    std::optional<QDateTime> m_lastTickAt;
    std::optional<QString> m_priceError;
    Poller m_poller;
};

} // namespace corvantine

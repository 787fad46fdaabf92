/*
 * Hands raw bytes to the desk's parsers through one function for each kind of input, listed by
 * name in readers(). Where a parser may refuse its input, attempt() swallows the Error for that
 * call alone, so the parsers after it still run. Other exceptions reach the caller, and so does an
 * Error from a call made outside attempt(). Dates are read against the fixed readAt, so results
 * don't hang on the day of the run.
 */
#include "fuzz/Readers.h"

#include "analysis/ContractInputParser.h"
#include "app/CorvantineApp.h"
#include "broker/BrokerReplies.h"
#include "broker/DXLink.h"
#include "core/Dates.h"
#include "core/ManualClock.h"
#include "discord/DiscordExitSignalParser.h"
#include "discord/GatewayFrame.h"
#include "discord/LlmAlertParser.h"
#include "market/OCCParser.h"
#include "research/SignalParser.h"
#include "standins/RecordingNotifier.h"
#include "standins/StandInUpdateServer.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncFiles.h"
#include "updates/UpdateValidation.h"

#include <QTemporaryDir>

namespace corvantine {
namespace {

// This is 15:00 UTC on a Monday, which is 10:00 in New York at that time of year, so the desk
// started below finds itself in trading hours.
const QDateTime readAt = QDateTime::fromSecsSinceEpoch(1'763'391'600, Qt::UTC);

void attempt(const std::function<void()>& read)
{
    try {
        read();
    } catch (const Error&) {
        // A clean refusal.
    }
}

void readBrokerReply(const QByteArray& body)
{
    using namespace BrokerReplies;
    attempt([&] { accessToken(body); });
    attempt([&] { quoteToken(body); });
    attempt([&] { activeFuture(body, readAt); });
    attempt([&] { equityQuotes(body, readAt); });
    attempt([&] { marketMetrics(body); });
    attempt([&] { nestedChain(body, u"SPY"_s, readAt); });
    attempt([&] { optionContracts(body, readAt); });
    attempt([&] { openAccounts(body); });
    attempt([&] { longQuantity(body, u"SPY"_s); });
    attempt([&] { orderSubmission(body); });
    attempt([&] { orderState(body); });
    // These last two run outside attempt(), so they have to cope with any bytes: even an Error
    // from them would escape.
    orderError(422, body);
    OCCParser::parse(QString::fromUtf8(body));
}

/// One frame a line, read in order by one connection, as a FEED_CONFIG changes how the frames after it read.
void readFeedFrames(const QByteArray& bytes)
{
    DXLink::FeedReader reader;
    LiveQuote quote;
    for (const QByteArray& line : bytes.split('\n')) {
        // A line that gives no frame counts as one without events. The loop keeps the temporary
        // frame alive because events is a data member of it; a getter that returned a reference
        // would not do so before C++23.
        for (const QJsonObject& event : reader.read(line).value_or(DXLink::Frame()).events) {
            DXLink::candleFrom(event);
            DXLink::baseSymbol(event);
            DXLink::applyEvent(event, quote);
        }
    }
}

void readGatewayFrame(const QByteArray& bytes)
{
    if (const auto frame = GatewayFrame::parse(bytes)) {
        frame->heartbeatInterval();
        // Tried on the data of every parsed frame, whatever its kind, so the message reader also
        // meets objects that are not messages.
        DiscordMessage::fromJson(frame->data);
    }
}

/// What follows a form feed is taken for the LLM's answer about the message before it.
void readAlert(const QByteArray& bytes)
{
    static const TickerSet tickers{u"SPY"_s, u"AAPL"_s, u"NVDA"_s, u"F"_s, u"COST"_s};
    // For example, "buy\fyes" gives the message "buy" and the answer "yes". Without a form feed
    // the whole input is the message and the answer is empty.
    const QString message = QString::fromUtf8(bytes).section(u'\f', 0, 0);
    DiscordExitSignalParser::parse(message, tickers);
    DiscordSignalParser::parse(message, tickers, readAt.date());
    LlmAlertParser::checkedAnswer(QString::fromUtf8(bytes).section(u'\f', 1), AlertText(message, tickers),
                                  readAt.date());
}

// Typed text has no attempt() around it, and neither has the desk answer below: whatever is typed
// must come back as a result and not as an Error.
void readTypedContract(const QByteArray& bytes)
{
    ContractInputParser::parse(QString::fromUtf8(bytes), readAt);
}

void readDeskAnswer(const QByteArray& bytes)
{
    SignalParser::parse(QString::fromUtf8(bytes));
}

/// The first line names a file, and a whole desk is started on the rest and given one price tick.
void readStoreFile(const QByteArray& bytes)
{
    // A name may hold just lower-case letters, dots and hyphens, and must begin with a letter.
    // With no slash allowed, the file can't land outside the temporary folder. The \z, unlike $,
    // doesn't let a line break through at the end.
    static const QRegularExpression plainName(u"\\A[a-z][a-z.-]*\\z"_s);
    const QString name = QString::fromLatin1(bytes.left(bytes.indexOf('\n')));
    const QTemporaryDir home;
    const Storage storage(home.path());
    QFile file(storage.path(name));
    if (!plainName.match(name).hasMatch() || !QDir().mkpath(storage.supportFolder())
        || !file.open(QIODevice::WriteOnly))
        return;
    // Latin-1 makes one character of each byte, so the length of the name is also its length in
    // bytes, and the one added skips the line break.
    file.write(bytes.mid(name.size() + 1));
    file.close();

    // With no addresses, nothing can be sent.
    ManualClock clock(readAt, Dates::newYork());
    RecordingNotifier notifier;
    CorvantineApp app({.clock = clock, .notifier = notifier, .homeFolder = home.path()});
    spawn(app.launch());

    const Stores& stores = app.stores();
    LivePrices prices;
    for (const PaperPosition& position : stores.positions.openPositions())
        prices.insert(position.contractSymbol,
                      {.underlyingChangePct = 0.02, .contractMid = 2.5, .refreshedAt = readAt});
    stores.positions.applyPrices(prices);
    stores.account.computeStats(stores.positions);
    stores.summary.sendNow();
    // Lets the tasks started by the launch and the summary come to rest before the locals go. As
    // home was declared before app, its folder is removed after the app is gone.
    ManualClock::settle();
}

void readSyncReply(const QByteArray& bytes)
{
    attempt([&] { Manifest::parse(bytes); });
    // Both steps share one attempt(), since there is no salt to read when the reply itself is
    // refused.
    attempt([&] { SyncCrypto::bytesFromHex(Json::decode<PreloginReply>(bytes).kdfSalt); });
    attempt([&] {
        // The key is made up but has the right length, so its size is no reason for a refusal.
        SyncCrypto::open(Json::decode<BlobReply>(bytes).blob, SyncFiles::vault, QByteArray(SyncCrypto::keyBytes, 'k'));
    });
    SyncFiles::normalizeDates(bytes);
}

/// As a feed, as the payload of a feed with a good signature, and as a downloaded bundle's property list.
void readUpdateFeed(const QByteArray& bytes)
{
    struct Signer {
        ManualClock clock{readAt, Dates::newYork()};
        StandInSyncServer accounts{clock};
        StandInUpdateServer server{clock, accounts};
    };
    // Never destroyed, since that would be after the application object.
    static const auto* const signer = new Signer;
    // Raw input will hardly ever carry a valid signature, so it is the signed copy that takes the
    // bytes past that check to whatever reads the payload.
    for (const QByteArray& feed : {bytes, signer->server.signedFeed(bytes)}) {
        attempt([&] {
            const AppRelease release =
                UpdateValidation::release(feed, signer->server.publicKey(), QUrl(u"https://updates.example"_s));
            UpdateValidation::isNewer(release.version, u"1.0.0"_s);
        });
    }
    BundleTools::parseInfo(bytes);
}

} // namespace

std::span<const Reader> readers()
{
    // Static because the span handed out points into it, and callers may keep a pointer to one of
    // its entries.
    static constexpr std::array all{
        Reader{"broker", readBrokerReply}, Reader{"dxlink", readFeedFrames},      Reader{"gateway", readGatewayFrame},
        Reader{"alert", readAlert},        Reader{"contract", readTypedContract}, Reader{"answer", readDeskAnswer},
        Reader{"store", readStoreFile},    Reader{"sync", readSyncReply},         Reader{"update", readUpdateFeed},
    };
    return all;
}

} // namespace corvantine

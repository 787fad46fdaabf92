/*
 * Builds the application's stores around one sync manager in a home folder, and lets a test tear
 * that desk down and build it again. What must outlast a restart is in the files of the home,
 * while the stores and the counters start afresh. Edits flow from the stores to sync, and pulled
 * files flow back through the appliers. The wiring has to be complete before sync starts.
 */
#include "SyncDevice.h"

#include "core/Dates.h"
#include "sync/SyncCrypto.h"

#include <QJsonDocument>

namespace corvantine {

SyncedDesk::SyncedDesk(Clock& deviceClock, const QString& home, const QUrl& server, const QString& name)
    : clock(deviceClock)
    , storage(home)
    , sync(clock, storage, keychain, http, gate, server, name)
{
    // With a saved session the gate begins paused, so that nothing trades before sync has had its
    // say; without one the device trades alone.
    gate.setForcedPause(SyncSession::exists(storage));
    sync.appliers = {
        {PaperPositions::fileName, std::bind_front(&PaperPositions::applySyncedPositions, &book)},
        {PaperPositions::logFileName, std::bind_front(&PaperPositions::applySyncedLog, &book)},
        {PaperJournal::fileName, std::bind_front(&PaperJournal::applySynced, &journal)},
        {PaperAccount::fileName, std::bind_front(&PaperAccount::applySynced, &account)},
        {ScannerSettings::fileName, std::bind_front(&ScannerSettings::applySynced, &settings)},
        // The monitor's own file, which sync writes as it takes it.
        {monitorPrefsName, [](const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).isObject(); }},
    };
    // Connected before start(), as are the counters below, so that no edit, pause or resume of the
    // first pass goes uncounted.
    QObject::connect(&book, &PaperPositions::edited, &sync, &SyncManager::noteEdit);
    QObject::connect(&journal, &PaperJournal::edited, &sync, &SyncManager::noteEdit);
    sync.onPause = [this] { ++pauses; };
    sync.onResume = [this] { ++resumes; };
    sync.onVaultApplied = [this] { ++vaults; };
    sync.start();
}

void SyncedDesk::trade(const QString& thesis, const std::optional<QString>& liveAccount)
{
    const OptionContract contract{
        .symbol = u"AAPL  261218C00250000"_s, .underlying = u"AAPL"_s, .expiration = u"2026-12-18"_s, .strike = 250};
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(gate.allowsTrading());
    ASSERT_TRUE(book.fakeBuy(
        {.ticker = u"AAPL"_s, .contract = contract, .entryPrice = 1.5, .thesis = thesis, .liveAccount = liveAccount}));
}

QStringList SyncedDesk::trades() const
{
    QStringList theses;
    // Prepending turns the order of the book round: its last position comes first.
    for (const PaperPosition& position : book.positions())
        theses.prepend(position.thesis);
    return theses;
}

QJsonObject SyncedDesk::monitorPrefs() const
{
    return QJsonDocument::fromJson(storage.read(monitorPrefsName).value_or(QByteArray())).object();
}

void SyncedDesk::setMonitorPrefs(const QString& key, const QJsonValue& value)
{
    QJsonObject prefs = monitorPrefs();
    // Compared before the insert below, while the old value is still there. A missing key differs
    // from false, so a first switch-off is timed too, and setting the same value again keeps the
    // old time.
    if (key == u"autoBuyEnabled" && prefs.value(key) != value)
        prefs.insert(u"autoBuyChangedAt"_s, Dates::isoText(clock.now()));
    if (key == u"enabled" && prefs.value(key) != value)
        prefs.insert(u"enabledChangedAt"_s, Dates::isoText(clock.now()));
    prefs.insert(key, value);
    ASSERT_TRUE(storage.write(monitorPrefsName, QJsonDocument(prefs).toJson(QJsonDocument::Compact)));
}

SyncDevice::SyncDevice(Clock& clock, StandInSyncServer& server, QString name)
    : m_clock(clock)
    , m_server(&server)
    , m_name(std::move(name))
{
    restart();
}

void SyncDevice::restart()
{
    // The old desk has to go first: make_unique alone would build the new one while the old still
    // ran on the same home.
    m_desk.reset();
    m_desk = std::make_unique<SyncedDesk>(m_clock, m_home.path(), m_server->baseUrl(), m_name);
}

void SyncDevice::restartWith(StandInSyncServer& server)
{
    m_server = &server;
    restart();
}

void SyncDevice::restartSignedIn()
{
    // The token is issued for the identity that this home already has, and the saved session
    // carries the same one. The restart then finds that session as a real sign-in would have left
    // it.
    const QString id = SyncSession::deviceIdentity(m_desk->storage);
    const SyncSession session{email, m_server->issueToken(email, id, m_name), SyncCrypto::hex(fileKey), id, m_name};
    ASSERT_TRUE(session.save(m_desk->storage));
    restart();
    ManualClock::settle();
}

QString SyncDevice::token() const
{
    return SyncSession::load(m_desk->storage).value().token;
}

QStringList SyncDevice::folders(const QString& prefix) const
{
    // QDir sorts by name unless told otherwise, so the last entry is the greatest name.
    return QDir(m_desk->storage.supportFolder()).entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
}

QByteArray SyncDevice::copies(const QString& prefix, const QString& fileName) const
{
    QByteArray joined;
    // A folder without the file adds nothing, so an empty result does not tell a missing folder
    // from a missing file.
    for (const QString& folder : folders(prefix))
        joined += m_desk->storage.read(folder + u'/' + fileName).value_or(QByteArray());
    return joined;
}

} // namespace corvantine

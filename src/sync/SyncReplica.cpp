#include "sync/SyncReplica.h"

#include "core/Dates.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "core/Worker.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncFiles.h"
#include "trading/PaperAccount.h"
#include "trading/PaperJournal.h"
#include "trading/PaperPositions.h"
#include "trading/PositionLedger.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace corvantine {
namespace {

/// A request that has not arrived after so many later ones never will.
constexpr qsizetype maxUnconfirmedUploads = 8;
/// Of so many accounts, the latest: the sandbox's stand-in server has a new address each time it starts.
constexpr qsizetype maxLastSessions = 16;
/// So many standing notices are more than a trader reads, and take no time to load, show or save.
constexpr qsizetype maxStandingNotices = 300;
/// A file of notices that is longer was not written by this version, and is set aside unread.
constexpr qint64 maxNoticesBytes = 4 * 1024 * 1024;
/// This version writes a file of the trader's edits of half a megabyte at most, and one that an earlier version wrote
/// without a bound is read once and bounded (100,000 edits, 14 MB, in about a third of a second); a longer one is set
/// aside unread.
constexpr qint64 maxEditsBytes = 16 * 1024 * 1024;

/// The latest first.
QList<LastSession> readLastSessions(const Storage& storage)
{
    const auto file =
        Json::tryDecode<LastSessions>(storage.read(SyncReplica::lastSessionFileName).value_or(QByteArray()));
    if (!file)
        return {};
    return QList<LastSession>{{file->account, file->hashes, file->unconfirmed}}
           + file->earlier.value_or(QList<LastSession>());
}

/// Without it a sign-in announces more than it must, and loses nothing.
void writeLastSessions(Storage& storage, const LastSession& latest, QList<LastSession> others)
{
    others.removeIf([&latest](const LastSession& other) { return other.account == latest.account; });
    others = others.mid(0, maxLastSessions - 1);
    const LastSessions file{.account = latest.account,
                            .hashes = latest.hashes,
                            .unconfirmed = latest.unconfirmed,
                            .earlier = others.isEmpty() ? std::nullopt : std::optional(others)};
    std::ignore = storage.save(SyncReplica::lastSessionFileName, file);
}

/// Each upload is stored as the version after the one that it was sent on, and only when sent on the version that the
/// server holds. So a download of that next version is either the upload or another in its place, and one of an earlier
/// version tells that it never arrived: only a later version leaves open that the account has it.
bool mayHaveArrived(const UnconfirmedUpload& upload, const SyncReplica::Download& download)
{
    const qint64 storedAs = upload.baseVersion + 1;
    return download.version > storedAs || (download.version == storedAs && download.sentHash == upload.hash);
}

/// A switch of a settings file that stops automatic buying, with the time at which it was last set: whether the trader
/// set it, or the breaker, the latest choice on any device stands, and neither a sign-in nor a download turns buying
/// back on with a copy that was older.
struct BuyingStop {
    QString file;
    QLatin1StringView key;
    /// The value that stops buying.
    bool stops;
    QLatin1StringView changedAt;
    /// Goes with it, and is absent while buying.
    QLatin1StringView reason;
    const char* label;
    /// What it is while it stops buying, such as "off".
    const char* stopped;
};

const std::array<BuyingStop, 4>& buyingStops()
{
    static const std::array<BuyingStop, 4> stops{
        BuyingStop{PaperAccount::fileName, "autoBuyHalted"_L1, true, "autoBuyHaltChangedAt"_L1, "autoBuyHaltReason"_L1,
                   "The halt of automatic buying", "in place"},
        BuyingStop{PaperAccount::fileName,
                   "autoPaperBuyEnabled"_L1,
                   false,
                   "autoPaperBuyChangedAt"_L1,
                   {},
                   "Auto Paper Buy",
                   "off"},
        BuyingStop{u"discord-monitor-prefs.json"_s,
                   "autoBuyEnabled"_L1,
                   false,
                   "autoBuyChangedAt"_L1,
                   {},
                   "Discord monitor auto-buy",
                   "off"},
        // Without the monitor no alert is read, and none bought.
        BuyingStop{u"discord-monitor-prefs.json"_s, "enabled"_L1, false, "enabledChangedAt"_L1, "haltReason"_L1,
                   "The Discord monitor", "off"},
    };
    return stops;
}

/// In whole seconds, as a download has them.
std::optional<qint64> changedAt(const QJsonObject& copy, QLatin1StringView key)
{
    const auto time = Dates::parseIso(copy.value(key).toString(), Dates::Fraction::allowed);
    return time ? std::optional(time->toSecsSinceEpoch()) : std::nullopt;
}

/// The download, with each switch that stops buying as the local copy has it where that stops buying: a stop stands
/// unless the download's switch was set to buy later, and where either time is not known (a file of an earlier
/// version) it stands. A switch that this device set to buying never lifts a stop of the download's, which may be
/// another stop than the one that it lifted; the file's change is kept and said as any other. Says what was kept.
std::optional<QByteArray> withLaterChoices(const QString& name, const QByteArray& local, const QByteArray& downloaded,
                                           QStringList& kept)
{
    const QJsonObject mine = QJsonDocument::fromJson(local).object();
    QJsonObject merged = QJsonDocument::fromJson(downloaded).object();
    bool changed = false;
    for (const BuyingStop& stop : buyingStops()) {
        const QJsonValue value = mine.value(stop.key);
        const QJsonValue theirs = merged.value(stop.key);
        if (stop.file != name || !value.isBool() || !theirs.isBool() || value == theirs)
            continue;
        const std::optional<qint64> mineAt = changedAt(mine, stop.changedAt);
        const std::optional<qint64> theirsAt = changedAt(merged, stop.changedAt);
        if (value.toBool() != stop.stops || (mineAt && theirsAt && *theirsAt > *mineAt))
            continue;
        merged.insert(stop.key, value);
        merged.insert(stop.changedAt, mine.value(stop.changedAt));
        QString state = QString::fromLatin1(stop.stopped);
        if (!stop.reason.isEmpty()) {
            if (mine.contains(stop.reason))
                merged.insert(stop.reason, mine.value(stop.reason));
            else
                merged.remove(stop.reason);
            if (const QString why = mine.value(stop.reason).toString(); !why.isEmpty())
                state += qformat(" ({})", why);
        }
        kept.append(qformat("{} stays {}, as last set on this device.", stop.label, state));
        changed = true;
    }
    return changed ? std::optional(QJsonDocument(merged).toJson(QJsonDocument::Compact)) : std::nullopt;
}

std::optional<SyncReplica::Change> changeSince(const KnownFile& known, const QString& name,
                                               const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    SyncReplica::Change change{.name = name, .plaintext = *bytes, .hash = SyncCrypto::sha256Hex(*bytes)};
    if (change.hash == known.hash)
        return std::nullopt;
    return change;
}

} // namespace

bool SyncReplica::Records::keptIn(const QString& name)
{
    return name == PaperPositions::fileName || name == PaperJournal::fileName;
}

std::optional<SyncReplica::Records> SyncReplica::Records::of(const QString& name, const QByteArray& bytes)
{
    Records records;
    if (name == PaperJournal::fileName) {
        const auto journal = PaperJournal::decode(bytes);
        if (!journal)
            return std::nullopt;
        for (const PaperJournalEntry& entry : *journal) {
            records.ids.insert(entry.id);
            records.ideas.insert(entry.id, RecordEdit::settingOf(entry));
        }
        return records;
    }
    if (name != PaperPositions::fileName)
        return std::nullopt;
    const auto book = PositionLedger::decode(bytes);
    if (!book)
        return std::nullopt;
    for (const PaperPosition& position : *book) {
        records.ids.insert(position.id);
        if (!position.isOpen())
            records.closed.insert(position.id);
        for (const PositionAdd& add : position.adds.value_or(QList<PositionAdd>()))
            records.adds.insert(add.id);
        if (position.isOpen())
            records.open.insert(position.id, position);
        if (position.isOpen() && position.liveAccount) {
            QString named = qformat("{} {} ${:.2f} {} ×{}", position.ticker, position.expiration, position.strike,
                                    toText(position.optionType), position.quantity);
            // The alerter sold it while its order was out: that exit was to be applied by the device that trades it.
            for (const HeldDiscordExit& held : position.heldDiscordExits.value_or(QList<HeldDiscordExit>()))
                named += qformat(" (the alerter's {} waits for it)", toText(held.exit.action));
            records.openLive.append({position.id, named});
        }
    }
    return records;
}

bool SyncReplica::Records::within(const Records& later) const
{
    return later.ids.contains(ids) && later.closed.contains(closed) && later.adds.contains(adds);
}

bool SyncReplica::Records::holds(const RecordEdit& edit) const
{
    std::optional<QString> current;
    if (edit.kind == RecordEdit::Kind::idea) {
        if (const auto idea = ideas.constFind(edit.id); idea != ideas.cend())
            current = *idea;
    } else if (const auto record = open.constFind(edit.id); record != open.cend()) {
        current = RecordEdit::settingOf(edit.kind, *record);
    }
    return edit.heldBy(ids, current);
}

SyncReplica::Download SyncReplica::Download::of(const QString& name, qint64 version, const QByteArray& plaintext)
{
    const QByteArray bytes = name == SyncFiles::vault ? plaintext : SyncFiles::normalizeDates(plaintext);
    return {
        name, version, SyncCrypto::sha256Hex(plaintext), bytes, SyncCrypto::sha256Hex(bytes), Records::of(name, bytes)};
}

SyncReplica::SyncReplica(Storage& storage, Keychain& keychain, const Clock& clock)
    : m_storage(storage)
    , m_keychain(keychain)
    , m_clock(clock)
{}

void SyncReplica::load()
{
    using Known = QMap<QString, KnownFile>;
    m_known = Json::tryDecode<Known>(m_storage.read(fileName).value_or(QByteArray())).value_or(Known());
}

void SyncReplica::loadNotices()
{
    const QString path = m_storage.path(noticesFileName);
    const std::optional<QString> before = m_storage.setAsideAs(noticesFileName);
    const auto kept = m_storage.load<StandingNotices>(noticesFileName, maxNoticesBytes);
    for (const auto& [folder, notice] : kept.value_or(StandingNotices()).unmanaged.asKeyValueRange()) {
        if (!m_unmanagedNotices.contains(folder))
            m_unmanagedNotices.insert(folder, notice);
    }
    QStringList setAside = kept ? kept->setAside : QStringList();
    for (const QString& notice : std::as_const(m_setAsideNotices)) {
        if (!setAside.contains(notice))
            setAside.append(notice);
    }
    m_setAsideNotices = setAside;
    boundNotices();
    if (kept || (!QFileInfo::exists(path) && m_storage.setAsideAs(noticesFileName) == before))
        return;

    // The storage sets aside at once a file that it read and could not decode, and one that it could not read to its
    // end when a write needs its place.
    if (QFileInfo::exists(path))
        std::ignore = m_storage.save(noticesFileName,
                                     StandingNotices{.unmanaged = m_unmanagedNotices, .setAside = m_setAsideNotices});
    // One that could not be moved either keeps its place, and the storage says that it is in the way.
    const std::optional<QString> refuge = m_storage.setAsideAs(noticesFileName);
    m_setAsideNotices.append(
        refuge != before ? qformat("Earlier sync notices could not be read. Their file was set aside as {}.", *refuge)
                         : u"Earlier sync notices could not be read."_s);
    std::ignore = saveNotices();
}

void SyncReplica::loadEdits()
{
    const QString path = m_storage.path(editsFileName);
    const std::optional<QString> before = m_storage.setAsideAs(editsFileName);
    const auto kept = m_storage.load<QList<RecordEdit>>(editsFileName, maxEditsBytes);
    const qsizetype earlier = m_edits.size();
    m_edits = kept.value_or(QList<RecordEdit>()) + m_edits;
    if (boundEdits() || m_edits.size() < earlier + kept.value_or(QList<RecordEdit>()).size())
        saveEdits();
    if (kept || (!QFileInfo::exists(path) && m_storage.setAsideAs(editsFileName) == before))
        return;
    if (QFileInfo::exists(path))
        std::ignore = m_storage.save(editsFileName, m_edits);
    const std::optional<QString> refuge = m_storage.setAsideAs(editsFileName);
    const QString unread =
        u"Changes to positions and journal ideas that may never have reached your account could not be read."_s;
    m_setAsideNotices.append(refuge != before ? unread + qformat(" Their file was set aside as {}.", *refuge) : unread);
    std::ignore = saveNotices();
}

void SyncReplica::noteEdit(RecordEdit edit)
{
    // Another account's stay: that account is yet to have them, whatever this one shows.
    edit.account = m_lastSession.account;
    // The latest of each kind, and a removal over all. The account may still show what the record had before any of
    // them.
    m_edits.removeIf([this, &edit](const RecordEdit& earlier) {
        if (!awaits(earlier) || earlier.id != edit.id || (earlier.kind != edit.kind && !edit.removes()))
            return false;
        if (earlier.kind == edit.kind && edit.before)
            edit.before = earlier.before ? std::optional(*earlier.before + *edit.before) : std::nullopt;
        return true;
    });
    if (edit.before) {
        edit.before->removeDuplicates();
        edit.before->removeAll(edit.setting);
    }
    m_edits.append(edit);
    boundEdits();
    saveEdits();
}

void SyncReplica::reset()
{
    m_known.clear();
    m_problems.clear();
}

Outcome SyncReplica::clearFile()
{
    return m_storage.write(fileName, "{}");
}

void SyncReplica::removeFile()
{
    QFile::remove(m_storage.path(fileName));
}

void SyncReplica::keepLastSession(const QString& account)
{
    const QList<LastSession> sessions = readLastSessions(m_storage);
    LastSession kept = m_lastSession.account == account ? m_lastSession : LastSession{.account = account, .hashes = {}};
    auto unconfirmed = kept.unconfirmed.value_or(QMap<QString, QList<UnconfirmedUpload>>());
    for (const QString& name : SyncFiles::state + SyncFiles::settings) {
        const KnownFile known = m_known.value(name);
        // What a refused download left here is the local copy, which the account never had.
        if (known.refused.value_or(false)) {
            kept.hashes.remove(name);
            unconfirmed.remove(name);
            continue;
        }
        QList<UnconfirmedUpload> sent;
        const QMap<QString, qint64> sentOn = known.sentOn.value_or(QMap<QString, qint64>());
        for (const QString& hash : known.unconfirmed.value_or(QStringList())) {
            // An earlier version kept no version for it, so the account is not counted on to have it.
            if (sentOn.contains(hash))
                sent.append({.hash = hash, .baseVersion = sentOn.value(hash)});
        }
        if (!known.hash.isEmpty())
            kept.hashes.insert(name, known.hash);
        else
            sent += unconfirmed.value(name);
        QList<UnconfirmedUpload> distinct;
        for (const UnconfirmedUpload& upload : sent) {
            if (!distinct.contains(upload))
                distinct.append(upload);
        }
        if (distinct.isEmpty())
            unconfirmed.remove(name);
        else
            unconfirmed.insert(name, distinct.mid(0, maxUnconfirmedUploads));
    }
    kept.unconfirmed = unconfirmed.isEmpty() ? std::nullopt : std::optional(unconfirmed);
    m_lastSession = kept;
    m_lastSessionKept = true;
    writeLastSessions(m_storage, kept, sessions);
}

void SyncReplica::recallLastSession(const QString& account)
{
    if (m_lastSession.account == account)
        return;
    m_lastSession = {.account = account, .hashes = {}};
    m_lastSessionKept = false;
    for (const LastSession& kept : readLastSessions(m_storage)) {
        if (kept.account == account) {
            m_lastSession = kept;
            m_lastSessionKept = true;
            break;
        }
    }
}

void SyncReplica::forgetLastSession(const QString& account)
{
    m_lastSession = {.account = account, .hashes = {}};
    m_lastSessionKept = false;
    writeLastSessions(m_storage, m_lastSession, readLastSessions(m_storage));
}

Outcome SyncReplica::backUpLocalFiles()
{
    const QString folder = m_storage.path(qformat("pre-sync-backup-{}", m_clock.now().toSecsSinceEpoch()));
    if (Outcome made = PrivateFiles::makeFolder(folder); !made)
        return made;

    for (const QString& name : SyncFiles::state + SyncFiles::settings + QStringList{Keychain::fileName}) {
        const QString copy = folder + u'/' + name;
        if (!QFile::exists(m_storage.path(name)) || QFile::exists(copy))
            continue;
        const auto bytes = m_storage.read(name);
        if (!bytes)
            return Outcome::failure(qformat("Could not read {} to back it up.", name));
        if (Outcome written = PrivateFiles::write(copy, *bytes); !written)
            return written;
        m_backedUp.insert(name, {SyncCrypto::sha256Hex(*bytes), folder.section(u'/', -1)});
    }
    return Outcome::success();
}

Task<QList<SyncReplica::Change>> SyncReplica::changesOf(const QStringList& names) const
{
    // A file is replaced in one step, so the worker reads either the whole old one or the whole new one.
    return computeOnWorker<QList<Change>>([names, known = m_known, folder = m_storage.supportFolder(),
                                           vault = contents(SyncFiles::vault), edits = awaitedEdits()] {
        QList<Change> changes;
        for (const QString& name : names) {
            const auto bytes = name == SyncFiles::vault ? vault : PrivateFiles::read(folder + u'/' + name);
            auto change = changeSince(known.value(name), name, bytes);
            if (!change)
                continue;
            if (std::ranges::any_of(edits, [&name](const RecordEdit& edit) { return edit.file() == name; })) {
                if (const auto records = Records::of(name, change->plaintext)) {
                    for (const RecordEdit& edit : edits) {
                        if (edit.file() == name && records->holds(edit))
                            change->carried.append(edit);
                    }
                }
            }
            changes.append(*change);
        }
        return changes;
    });
}

void SyncReplica::noteSending(const QString& name, const QString& hash, qint64 baseVersion)
{
    KnownFile& known = m_known[name];
    auto& unconfirmed = known.unconfirmed;
    unconfirmed = (QStringList{hash} + unconfirmed.value_or(QStringList())).mid(0, maxUnconfirmedUploads);
    const QMap<QString, qint64> earlier = known.sentOn.value_or(QMap<QString, qint64>());
    QMap<QString, qint64> sentOn;
    for (const QString& sent : *unconfirmed) {
        if (earlier.contains(sent))
            sentOn.insert(sent, earlier.value(sent));
    }
    // Of the same contents sent on two versions, the later: it leaves open fewer downloads as ours.
    sentOn.insert(hash, std::max(baseVersion, earlier.value(hash, baseVersion)));
    known.sentOn = sentOn;
    saveKnown();
}

void SyncReplica::noteAnswer(const Change& change, std::optional<qint64> version)
{
    const auto& [name, plaintext, hash, carried] = change;
    if (version) {
        // Edited again since with another setting, an edit is another one, which stays.
        if (!carried.isEmpty()
            && m_edits.removeIf([&carried](const RecordEdit& edit) { return carried.contains(edit); }) > 0)
            saveEdits();
        return record(name, {.version = *version, .hash = hash});
    }
    // Only one: an earlier upload of the same contents may be the very reason for the refusal.
    KnownFile& known = m_known[name];
    if (auto& unconfirmed = known.unconfirmed) {
        unconfirmed->removeOne(hash);
        if (known.sentOn && !unconfirmed->contains(hash))
            known.sentOn->remove(hash);
    }
    saveKnown();
}

void SyncReplica::apply(const Download& download, const Owners& owners)
{
    const QString& name = download.name;
    // Our own upload, which the local file may since have outgrown.
    if (m_known.value(name).unconfirmed.value_or(QStringList()).contains(download.sentHash)) {
        if (download.records)
            noteHeld(name, *download.records);
        return record(name, {.version = download.version, .hash = download.sentHash});
    }

    const Outcome applied =
        name == SyncFiles::vault ? applyVault(download, owners) : applyFile(download, owners.appliers.value(name));
    if (applied)
        return;
    if (SyncFiles::state.contains(name))
        throw Error(applied.error());
    m_problems.insert(name, applied.error());
}

QStringList SyncReplica::notices() const
{
    QStringList notices = m_problems.values();
    for (const auto& [name, known] : m_known.asKeyValueRange()) {
        if (known.refused.value_or(false))
            notices.append(name + u" from the other device could not be read. Kept the local copy."_s);
    }
    return notices;
}

Outcome SyncReplica::dismissNotices(const QStringList& seen)
{
    m_setAsideNotices.removeIf([&seen](const QString& notice) { return seen.contains(notice); });
    m_unmanagedNotices.removeIf([&seen](const auto& notice) { return seen.contains(notice.value()); });
    return saveNotices();
}

std::optional<QByteArray> SyncReplica::contents(const QString& name) const
{
    return name == SyncFiles::vault ? m_keychain.syncableJSON() : m_storage.read(name);
}

QString SyncReplica::hashOfContents(const QString& name) const
{
    return SyncCrypto::sha256Hex(contents(name).value_or(QByteArray()));
}

Outcome SyncReplica::applyVault(const Download& download, const Owners& owners)
{
    const auto vault = Json::tryDecode<Keychain::Entries>(download.bytes);
    if (!vault)
        return Outcome::failure(u"Could not read synced credentials."_s);
    if (Outcome replaced = m_keychain.replaceSynced(*vault); !replaced)
        return replaced;
    owners.onVaultApplied();
    record(SyncFiles::vault, {.version = download.version, .hash = hashOfContents(SyncFiles::vault)});
    return Outcome::success();
}

Outcome SyncReplica::applyFile(const Download& download, const Applier& applier)
{
    const auto& [name, version, sentHash, downloaded, hash, records] = download;
    // Also before a refusal, which keeps the local contents: the next download replaces them.
    const std::optional<Change> replaced = replacedState(download);
    QByteArray bytes = downloaded;
    QStringList keptChoices;
    // Only a change of this device's that the account may lack: a copy that is only older than the account's yields.
    if (replaced && SyncFiles::settings.contains(name) && !syncedHashes(name).contains(replaced->hash)) {
        // Goes up as this device's change: the file no longer has the hash of the download.
        if (auto merged = withLaterChoices(name, replaced->plaintext, downloaded, keptChoices))
            bytes = *merged;
    }
    // Settings that stand as they were here lost nothing.
    const bool standsAsItWas = replaced && SyncFiles::settings.contains(name)
                               && !QJsonDocument::fromJson(replaced->plaintext).isNull()
                               && QJsonDocument::fromJson(replaced->plaintext) == QJsonDocument::fromJson(bytes);
    const Reach reach = replaced && !standsAsItWas ? reachOf(*replaced, download) : Reach::reached;
    const QStringList unmanaged = replaced ? unmanagedPositions(*replaced, download) : QStringList();
    QString keptIn;
    if (reach != Reach::reached || !unmanaged.isEmpty()) {
        if (Outcome kept = setAside(*replaced, keptIn); !kept)
            return kept;
    }

    if (!applier || !applier(bytes)) {
        if (Outcome written = PrivateFiles::write(m_storage.path(freeConflictPath(name + u".refused"_s)), downloaded);
            !written)
            return written;
        record(name, {.version = version, .hash = hashOfContents(name), .refused = true});
        return Outcome::success();
    }

    const bool announced = reach == Reach::never || reach == Reach::perhapsNot;
    if (announced) {
        const QString notice =
            reach == Reach::never
                ? qformat("{} had changes that never reached your account. They were kept in {}.", name, keptIn)
                : qformat("{} had changes that may never have reached your account. They were kept in {}.", name,
                          keptIn);
        // Beside any earlier one, which the trader may not have seen yet.
        if (!m_setAsideNotices.contains(notice))
            m_setAsideNotices.append(notice);
    }
    for (const QString& choice : std::as_const(keptChoices)) {
        if (!m_setAsideNotices.contains(choice))
            m_setAsideNotices.append(choice);
    }
    if (!unmanaged.isEmpty()) {
        m_unmanagedNotices.insert(keptIn,
                                  qformat("No device manages these live positions now: {}. They were kept in {}.",
                                          unmanaged.join(u", "_s), keptIn));
    }
    // Before the contents go, so that no relaunch can come between.
    if (announced || !unmanaged.isEmpty() || !keptChoices.isEmpty()) {
        if (Outcome saved = saveNotices(); !saved)
            return saved;
    }
    if (Outcome written = m_storage.write(name, bytes); !written)
        return written;
    if (records)
        m_downloaded.insert(name, {hash, *records});
    // Those that the account's copy lacks were announced with the copy that keeps them.
    if (m_edits.removeIf([this, &name](const RecordEdit& edit) { return awaits(edit) && edit.file() == name; }) > 0)
        saveEdits();
    record(name, {.version = version, .hash = hash});
    return Outcome::success();
}

/// The hashes of contents that the account has.
/// Until a name syncs in this session, it last synced in the account's previous session here, if it did at all.
/// Contents that were set aside when a download was refused count as synced since, but never reached the account
/// either.
QStringList SyncReplica::syncedHashes(const QString& name) const
{
    const KnownFile known = m_known.value(name);
    if (known.refused.value_or(false) && known.hash == m_backedUp.value(name).hash)
        return {};
    if (!known.hash.isEmpty())
        return {known.hash};
    if (const QString last = m_lastSession.hashes.value(name); !last.isEmpty())
        return {last};
    return {};
}

/// The hashes of uploads that went unanswered and may have reached the account, unless the download's version tells
/// that they did not: those of this session and, until a name syncs in it, those of the account's previous session
/// here.
QStringList SyncReplica::unansweredHashes(const Download& download) const
{
    const KnownFile known = m_known.value(download.name);
    QList<UnconfirmedUpload> uploads;
    const QMap<QString, qint64> sentOn = known.sentOn.value_or(QMap<QString, qint64>());
    for (const QString& hash : known.unconfirmed.value_or(QStringList())) {
        // An earlier version kept no version for it, so it is not counted on to have arrived.
        if (sentOn.contains(hash))
            uploads.append({.hash = hash, .baseVersion = sentOn.value(hash)});
    }
    if (known.hash.isEmpty())
        uploads += m_lastSession.unconfirmed.value_or(QMap<QString, QList<UnconfirmedUpload>>()).value(download.name);
    QStringList hashes;
    for (const UnconfirmedUpload& upload : uploads) {
        if (mayHaveArrived(upload, download))
            hashes.append(upload.hash);
    }
    return hashes;
}

/// The trading state that a download is about to replace. Read here and now: on a worker, a last trade could slip in
/// between this look and the replacement.
std::optional<SyncReplica::Change> SyncReplica::replacedState(const Download& download) const
{
    const QString& name = download.name;
    if (!SyncFiles::state.contains(name) && !SyncFiles::settings.contains(name))
        return std::nullopt;
    const std::optional<QByteArray> bytes = contents(name);
    if (!bytes)
        return std::nullopt;
    Change change{.name = name, .plaintext = *bytes, .hash = SyncCrypto::sha256Hex(*bytes)};
    if (change.hash == download.hash)
        return std::nullopt;
    return change;
}

std::optional<SyncReplica::Records> SyncReplica::recordsOf(const Change& change) const
{
    if (const auto downloaded = m_downloaded.constFind(change.name);
        downloaded != m_downloaded.cend() && downloaded->first == change.hash)
        return downloaded->second;
    return Records::of(change.name, change.plaintext);
}

/// Contents that synced reached the account. Those of an upload that went unanswered may have, unless the download's
/// version tells that they did not; and then each of their records is in the download, which devices may since have
/// added to and closed positions of but not taken from, so a record that it lacks tells that at least that one may
/// never have arrived. Of a file without such records, an upload that may have arrived counts as arrived. A copy is
/// kept all the same, should it not have.
/// Within a session, where the download came after a return of the upload that the device missed, such contents are
/// announced whatever the records say, as they were before there was anything to tell: records show trades, not the
/// trader's changes to a position, and only the sign-in's backup would have kept a copy without a word.
SyncReplica::Reach SyncReplica::reachOf(const Change& change, const Download& download) const
{
    if (syncedHashes(download.name).contains(change.hash))
        return Reach::reached;
    // An earlier version kept no hash of the settings that it synced with the account: whether these are only older
    // than the account's is not known, and they are replaced without a word, as that version did.
    if (SyncFiles::settings.contains(download.name) && m_known.value(download.name).hash.isEmpty() && m_lastSessionKept
        && std::ranges::none_of(SyncFiles::settings,
                                [this](const QString& name) { return m_lastSession.hashes.contains(name); }))
        return Reach::reached;
    if (!unansweredHashes(download).contains(change.hash))
        return Reach::never;
    // Sent in this session, a first upload of the file included.
    if (m_known.value(download.name).unconfirmed.value_or(QStringList()).contains(change.hash))
        return Reach::perhapsNot;
    // A setting leaves no trace in a later copy, which another device may have built on it or not.
    if (SyncFiles::settings.contains(download.name))
        return Reach::perhapsNot;
    if (!Records::keptIn(download.name))
        return Reach::likely;
    const std::optional<Records> sent = recordsOf(change);
    if (!sent || !download.records || !sent->within(*download.records))
        return Reach::perhapsNot;
    // A removal or a setting of the trader's that the account's copy does not show may never have arrived either.
    if (!std::ranges::all_of(awaitedEdits(download.name),
                             [&download](const RecordEdit& edit) { return download.records->holds(edit); }))
        return Reach::perhapsNot;
    return Reach::likely;
}

/// A live position that the account's book lacks is a real contract that no device's exits watch any more, whatever the
/// hashes say: a device may have removed it, or it may never have reached the account.
QStringList SyncReplica::unmanagedPositions(const Change& change, const Download& download) const
{
    if (change.name != PaperPositions::fileName || !download.records || !change.plaintext.contains("\"liveAccount\""))
        return {};
    const std::optional<Records> local = recordsOf(change);
    if (!local)
        return {};
    QStringList unmanaged;
    for (const auto& [id, position] : local->openLive) {
        if (!download.records->ids.contains(id))
            unmanaged.append(position);
    }
    return unmanaged;
}

/// Gives the folder that keeps a copy of the change: a backup that has the very contents already, or a new one.
Outcome SyncReplica::setAside(const Change& change, QString& folder)
{
    const Backup backup = m_backedUp.value(change.name);
    if (backup.hash == change.hash && QFile::exists(m_storage.path(backup.folder + u'/' + change.name))) {
        folder = backup.folder;
        return Outcome::success();
    }
    const QString path = freeConflictPath(change.name);
    if (Outcome kept = PrivateFiles::write(m_storage.path(path), change.plaintext); !kept)
        return kept;
    folder = path.section(u'/', 0, 0);
    m_backedUp.insert(change.name, {change.hash, folder});
    return Outcome::success();
}

/// Within the support folder. The date can be set back, so the folder of this second may be taken.
QString SyncReplica::freeConflictPath(const QString& name) const
{
    for (qint64 second = m_clock.now().toSecsSinceEpoch();; ++second) {
        QString path = qformat("sync-conflict-{}/{}", second, name);
        if (!QFile::exists(m_storage.path(path)))
            return path;
    }
}

void SyncReplica::record(const QString& name, const KnownFile& entry)
{
    m_known.insert(name, entry);
    m_problems.remove(name);
    saveKnown();
}

/// Of the newest, so many that showing them and saving them takes no time: the oldest are dropped first, and a line
/// in their place counts them, since the folders that they named are still there.
void SyncReplica::boundNotices()
{
    static const QRegularExpression droppedLine(u"^Older sync notices no longer kept: (\\d+)\\."_s);
    qsizetype dropped = 0;
    m_setAsideNotices.removeIf([&dropped](const QString& notice) {
        const auto match = droppedLine.match(notice);
        dropped += match.hasMatch() ? match.captured(1).toLongLong() : 0;
        return match.hasMatch();
    });
    // A folder's name ends in the second at which it was made.
    QList<QString> folders = m_unmanagedNotices.keys();
    std::ranges::sort(folders, std::greater<>(),
                      [](const QString& folder) { return std::pair(folder.section(u'-', -1).toLongLong(), folder); });
    const auto bound = [&](qsizetype places, qsizetype characters, bool drop) {
        qsizetype bytes = 0;
        qsizetype kept = 0;
        qsizetype over = 0;
        const auto fits = [&](const QString& notice, const QString& key = {}) {
            bytes += notice.size() + key.size();
            return ++kept <= places && bytes <= characters;
        };
        for (const QString& folder : std::as_const(folders)) {
            if (!fits(m_unmanagedNotices.value(folder), folder)) {
                ++over;
                if (drop)
                    m_unmanagedNotices.remove(folder);
            }
        }
        for (qsizetype index = m_setAsideNotices.size() - 1; index >= 0; --index) {
            if (!fits(m_setAsideNotices.at(index))) {
                over += index + 1;
                if (drop)
                    m_setAsideNotices.remove(0, index + 1);
                break;
            }
        }
        return over;
    };
    const qsizetype characters = maxNoticesBytes / 4;
    if (dropped == 0 && bound(maxStandingNotices, characters, false) == 0)
        return;
    // The line that counts them takes a place of its own.
    dropped += bound(maxStandingNotices - 1, characters - 200, true);
    m_setAsideNotices.prepend(
        qformat("Older sync notices no longer kept: {}. The folders that they named are still in place.", dropped));
}

/// Private and never synced: the notices name folders and positions of this device. A dismissed one is gone from the
/// disk too.
Outcome SyncReplica::saveNotices()
{
    boundNotices();
    const QString path = m_storage.path(noticesFileName);
    if (m_setAsideNotices.isEmpty() && m_unmanagedNotices.isEmpty() && (!QFile::exists(path) || QFile::remove(path)))
        return Outcome::success();
    return m_storage.save(noticesFileName,
                          StandingNotices{.unmanaged = m_unmanagedNotices, .setAside = m_setAsideNotices});
}

bool SyncReplica::awaits(const RecordEdit& edit) const
{
    return !edit.account || *edit.account == m_lastSession.account;
}

QList<RecordEdit> SyncReplica::awaitedEdits(const QString& name) const
{
    QList<RecordEdit> awaited;
    for (const RecordEdit& edit : m_edits) {
        if (awaits(edit) && (name.isEmpty() || edit.file() == name))
            awaited.append(edit);
    }
    return awaited;
}

void SyncReplica::noteHeld(const QString& name, const Records& copy)
{
    if (m_edits.removeIf(
            [&](const RecordEdit& edit) { return awaits(edit) && edit.file() == name && copy.holds(edit); })
        > 0)
        saveEdits();
}

/// In one walk from the newest: of each record, the latest edit of each kind that an account awaits, none older than
/// its removal, and of those the newest so many, so that the file loads and saves in a few milliseconds. True when
/// some that still counted were dropped, which the card then says.
bool SyncReplica::boundEdits()
{
    // An edit of an earlier version names no account, which is not the empty name of none.
    QHash<std::pair<QUuid, QString>, QSet<RecordEdit::Kind>> seen;
    seen.reserve(m_edits.size());
    QList<RecordEdit> newest;
    qsizetype dropped = 0;
    for (qsizetype index = m_edits.size() - 1; index >= 0; --index) {
        const RecordEdit& edit = m_edits.at(index);
        QSet<RecordEdit::Kind>& kinds = seen[{edit.id, edit.account ? u'+' + *edit.account : QString()}];
        const bool removed = kinds.contains(RecordEdit::Kind::removal) || kinds.contains(RecordEdit::Kind::ideaRemoval);
        if (removed || kinds.contains(edit.kind))
            continue;
        kinds.insert(edit.kind);
        if (newest.size() < maxRememberedEdits)
            newest.append(edit);
        else
            ++dropped;
    }
    std::ranges::reverse(newest);
    m_edits = std::move(newest);
    if (dropped == 0)
        return false;
    // One line counts them all, until the trader dismisses it.
    static const QRegularExpression droppedLine(
        u"^Older changes to positions and journal ideas are no longer remembered: (\\d+)\\."_s);
    m_setAsideNotices.removeIf([&dropped](const QString& notice) {
        const auto match = droppedLine.match(notice);
        dropped += match.hasMatch() ? match.captured(1).toLongLong() : 0;
        return match.hasMatch();
    });
    m_setAsideNotices.append(qformat("Older changes to positions and journal ideas are no longer remembered: {}. A "
                                     "sign-in cannot say whether they reached your account.",
                                     dropped));
    std::ignore = saveNotices();
    return true;
}

/// Private and never synced, like the notices. Without edits there is no file.
void SyncReplica::saveEdits()
{
    const QString path = m_storage.path(editsFileName);
    if (m_edits.isEmpty() && (!QFile::exists(path) || QFile::remove(path)))
        return;
    // A file that cannot be written is said on screen by the storage.
    std::ignore = m_storage.save(editsFileName, m_edits);
}

void SyncReplica::saveKnown()
{
    // After a restart a stale map costs a download and a backup, nothing more.
    std::ignore = m_storage.save(fileName, m_known);
}

} // namespace corvantine

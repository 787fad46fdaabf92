#pragma once

#include "core/Clock.h"
#include "core/Keychain.h"
#include "core/Task.h"
#include "trading/RecordEdit.h"

#include <QSet>
#include <QUuid>

namespace corvantine {

/// What this device last agreed with the server about one name.
struct KnownFile {
    qint64 version = 0;
    QString hash;
    /// The hashes of uploads that were never answered, any of which the server may hold.
    std::optional<QStringList> unconfirmed;
    /// By hash of those uploads, the version that it was sent on.
    std::optional<QMap<QString, qint64>> sentOn;
    /// `version` could not be read here, and `hash` is that of the local copy.
    std::optional<bool> refused;
};
BOOST_DESCRIBE_STRUCT(KnownFile, (), (version, hash, unconfirmed, sentOn, refused))

/// An upload that was never answered, which the account may have.
struct UnconfirmedUpload {
    QString hash;
    /// The version that it was sent on. Had it arrived, the server would hold it as the version after this one.
    qint64 baseVersion = 0;

    bool operator==(const UnconfirmedUpload&) const = default;
};
BOOST_DESCRIBE_STRUCT(UnconfirmedUpload, (), (hash, baseVersion))

/// Kept across a sign-out: by name, the hash of the trading state that this device last agreed with the account on.
/// No contents, no secret: just enough to tell a book that is only older than the account's from one that holds
/// trades the account never had.
struct LastSession {
    /// Whose account: its email, at which server, and a fingerprint of its file key, which is new when an account of
    /// that email is made again.
    QString account;
    QMap<QString, QString> hashes;
    /// By name, the uploads that were never answered, which the account may have as well.
    std::optional<QMap<QString, QList<UnconfirmedUpload>>> unconfirmed;
};
BOOST_DESCRIBE_STRUCT(LastSession, (), (account, hashes, unconfirmed))

/// The file that keeps them, one for each account. The latest session lies at the top, where an earlier version kept
/// its only one, so that each version reads the other's file.
struct LastSessions {
    QString account;
    QMap<QString, QString> hashes;
    std::optional<QMap<QString, QList<UnconfirmedUpload>>> unconfirmed;
    /// Of the other accounts, the latest first.
    std::optional<QList<LastSession>> earlier;
};
BOOST_DESCRIBE_STRUCT(LastSessions, (), (account, hashes, unconfirmed, earlier))

/// The notices that stay until the trader dismisses them, whatever relaunches and accounts come between: they name
/// folders of this device.
struct StandingNotices {
    /// Of live positions that nothing manages now, by the folder that keeps their record.
    QMap<QString, QString> unmanaged;
    /// Of trading state that a download replaced before it reached the account, the oldest first.
    QStringList setAside;
};
BOOST_DESCRIBE_STRUCT(StandingNotices, (), (unmanaged, setAside))

/// This device's copy of the synced files: what has changed here, and how a download takes effect. Nothing is ever
/// merged, so trading state that a download would destroy is first copied to a backup folder, which is never cleaned.
class SyncReplica
{
public:
    /// Hands a pulled file to the store that owns it. False, with the store unchanged, when it does not decode.
    using Applier = std::function<bool(const QByteArray&)>;

    struct Owners {
        QHash<QString, Applier> appliers;
        std::function<void()> onVaultApplied;
    };

    struct Change {
        QString name;
        QByteArray plaintext;
        QString hash;
        /// Of the trader's edits that are yet to reach the account, those that these contents show.
        QList<RecordEdit> carried;
    };

    /// What of a file of trading state stays in the account's later copies once it has reached the account, whatever
    /// devices do there since: the ids of its records, and of the book which of them are closed and which scale-ins
    /// they had, since a close is never undone and a scale-in never taken back. Only a removal, which the trader makes
    /// on purpose, takes one out.
    struct Records {
        QSet<QUuid> ids;
        QSet<QUuid> closed;
        QSet<QUuid> adds;
        /// The book's open positions that a broker account holds, in its order, with the words that name them.
        QList<std::pair<QUuid, QString>> openLive;
        /// The book's open positions, for the trader's edits of them.
        QHash<QUuid, PaperPosition> open;
        /// Of the journal, each idea's setting (RecordEdit::settingOf()), for the trader's edits of them.
        QHash<QUuid, QString> ideas;

        /// Whether the file keeps such records: the book and the journal. Of the others, the log and the detected
        /// alerts are cut to their latest entries, the claims against buying twice are given back and run out, and
        /// the signals and scan results are replaced whole.
        static bool keptIn(const QString& name);
        /// Nothing for the other files, or contents that cannot be read.
        static std::optional<Records> of(const QString& name, const QByteArray& bytes);
        /// Whether all of them are in a later copy.
        bool within(const Records& later) const;
        /// Whether the copy shows the trader's edit of its file: which a later copy also does, once it has reached the
        /// account.
        bool holds(const RecordEdit& edit) const;
    };

    /// An opened download.
    struct Download {
        /// Takes long for a large file, and may run on any thread.
        static Download of(const QString& name, qint64 version, const QByteArray& plaintext);

        QString name;
        qint64 version = 0;
        /// The hash of the contents as they were uploaded.
        QString sentHash;
        /// The contents as their store can read them, and their hash.
        QByteArray bytes;
        QString hash;
        /// Of those contents, where the file keeps records.
        std::optional<Records> records;
    };

    static inline const QString fileName = u"sync-state.json"_s;
    static inline const QString lastSessionFileName = u"sync-last-session.json"_s;
    static inline const QString noticesFileName = u"sync-notices.json"_s;
    static inline const QString editsFileName = u"sync-position-edits.json"_s;
    /// So many of the trader's edits awaiting an account are more than one outage makes, and take a few milliseconds
    /// to load or save: each is a few hundred bytes at most.
    static constexpr qsizetype maxRememberedEdits = 2000;

    SyncReplica(Storage& storage, Keychain& keychain, const Clock& clock);

    void load();
    /// Takes up the standing notices of earlier runs, beside any that came in this one.
    void loadNotices();
    /// Takes up the trader's edits of the book and the journal that earlier runs had yet to see reach the account.
    void loadEdits();
    /// Remembers one until the account that is signed in is seen to have it, across sign-outs and relaunches: a removal
    /// makes the file smaller, and a setting leaves it as large, so the records of a later copy cannot tell whether it
    /// arrived.
    void noteEdit(RecordEdit edit);

    /// Forgets what was synced, but only in memory.
    void reset();
    /// Empties the file in which it is kept. A new session must not inherit the versions of another.
    Outcome clearFile();
    void removeFile();
    /// Before a session of `account` ends or is replaced: keeps what it agreed on, over what an earlier session of the
    /// same account had agreed on and this one did not come to.
    void keepLastSession(const QString& account);
    /// As a session of `account` begins: trading state that equals what the last session of that account agreed on
    /// reached the account, and is not announced when a download replaces it.
    void recallLastSession(const QString& account);
    /// As a new account begins, which has never had anything.
    void forgetLastSession(const QString& account);

    /// Copies the synced files and the credentials, which the account's are about to replace.
    Outcome backUpLocalFiles();

    qint64 knownVersion(const QString& name) const { return m_known.value(name).version; }

    /// The local contents of those names that are neither missing nor synced. A worker reads and hashes them.
    Task<QList<Change>> changesOf(const QStringList& names) const;
    /// Call before an upload on `baseVersion`: should its reply be lost, the download of it is then known for our own.
    void noteSending(const QString& name, const QString& hash, qint64 baseVersion);
    /// The server's answer to it: the new version, or nothing when it was declined.
    void noteAnswer(const Change& change, std::optional<qint64> version);

    /// Takes in a download. Throws when trading state cannot be saved, since trading must not resume without it.
    void apply(const Download& download, const Owners& owners);

    /// What the trader should know about downloads that were refused.
    QStringList notices() const;
    /// Of trading state that a download replaced before it reached the account, the oldest first. They and those of
    /// unmanagedNotices() stay, whatever else happens and across a relaunch, until the trader has seen them.
    const QStringList& setAsideNotices() const { return m_setAsideNotices; }
    /// Of live positions that a download took from the book, which nothing manages now.
    QStringList unmanagedNotices() const { return m_unmanagedNotices.values(); }
    /// Only those that the trader saw, so that one which came since stays.
    Outcome dismissNotices(const QStringList& seen);

private:
    std::optional<QByteArray> contents(const QString& name) const;
    QString hashOfContents(const QString& name) const;
    Outcome applyVault(const Download& download, const Owners& owners);
    Outcome applyFile(const Download& download, const Applier& applier);
    /// How far trading state that a download replaces had reached the account.
    enum class Reach {
        reached,
        /// Its upload went unanswered, and all that tells says that it arrived: a copy is kept, without a word.
        likely,
        /// Its upload went unanswered, and the account's copy lacks some of its records, or nothing tells.
        perhapsNot,
        never,
    };

    QStringList syncedHashes(const QString& name) const;
    QStringList unansweredHashes(const Download& download) const;
    std::optional<Change> replacedState(const Download& download) const;
    std::optional<Records> recordsOf(const Change& change) const;
    Reach reachOf(const Change& change, const Download& download) const;
    QStringList unmanagedPositions(const Change& change, const Download& download) const;
    Outcome setAside(const Change& change, QString& folder);
    void boundNotices();
    Outcome saveNotices();
    /// Whether the account signed in, or last signed in, is yet to be seen to have it.
    bool awaits(const RecordEdit& edit) const;
    /// Of the trader's edits, those of the file (of every file, without a name) that that account awaits.
    QList<RecordEdit> awaitedEdits(const QString& name = {}) const;
    /// Those of the trader's edits of the file that a copy of the account's shows are there.
    void noteHeld(const QString& name, const Records& copy);
    bool boundEdits();
    void saveEdits();
    QString freeConflictPath(const QString& name) const;
    void record(const QString& name, const KnownFile& entry);
    void saveKnown();

    Storage& m_storage;
    Keychain& m_keychain;
    const Clock& m_clock;
    QMap<QString, KnownFile> m_known;
    /// Of the account that is signed in, or empty.
    LastSession m_lastSession;
    /// It was kept by an earlier session of its account on this device, of this version or an earlier one.
    bool m_lastSessionKept = false;
    struct Backup {
        QString hash;
        /// Within the support folder.
        QString folder;
    };
    /// By name, its latest backup.
    QHash<QString, Backup> m_backedUp;
    /// By name, why its latest download had no effect.
    QMap<QString, QString> m_problems;
    /// By name, the hash and the records of the contents that its latest download left, which a device that follows
    /// keeps until the next: they spare this thread reading a long book again.
    QHash<QString, std::pair<QString, Records>> m_downloaded;
    QStringList m_setAsideNotices;
    QMap<QString, QString> m_unmanagedNotices;
    /// Of the book and the journal, the trader's edits that an account is yet to be seen to have, the oldest first.
    QList<RecordEdit> m_edits;
};

} // namespace corvantine

#pragma once

#include "trading/PaperJournalEntry.h"
#include "trading/PaperPosition.h"

namespace corvantine {

/// A change that the trader made by hand to a record of the book or of the journal. Nothing but the trader's hand
/// takes a record out, sets how an open position is managed or rewrites an idea, so a later copy of another device that
/// was built on it shows it still.
struct RecordEdit {
    enum class Kind { removal, autoManage, strategy, ideaRemoval, idea };
    friend constexpr auto enumTexts(Kind)
    {
        return std::array{u"removal", u"autoManage", u"strategy", u"ideaRemoval", u"idea"};
    }

    QUuid id;
    Kind kind = Kind::removal;
    /// What it left: see settingOf(). Empty for a removal.
    QString setting;
    /// What the record had before it, and before each earlier edit of that kind that the account is yet to see: a copy
    /// that still shows one of them lacks it. None for a removal, or in a file of an earlier version.
    std::optional<QStringList> before;
    /// The sync account that is yet to be seen to have it, as sync names accounts; none in a file of an earlier
    /// version, where it counts for any.
    std::optional<QString> account;

    /// The file of the record: the book's or the journal's.
    static const QString& fileOf(Kind kind);
    const QString& file() const { return fileOf(kind); }
    bool removes() const { return kind == Kind::removal || kind == Kind::ideaRemoval; }
    /// What an edit of that kind sets, as the record has it: auto-manage on or off, or the strategy with the
    /// overrides of its preset, which give the stop and the targets.
    static QString settingOf(Kind kind, const PaperPosition& position);
    /// All that an idea holds, as a short digest.
    static QString settingOf(const PaperJournalEntry& idea);
    /// Whether a copy shows it still: without the record it removed, or with a setting on the record it edited other
    /// than one it had before (another device may since have set a third), unless that record is gone, or closed, where
    /// no exit acts on the setting any more. `ids` are the copy's records, and `current` the setting of that kind of
    /// its record of that id, none when the record is gone or closed.
    bool heldBy(const QSet<QUuid>& ids, const std::optional<QString>& current) const;

    bool operator==(const RecordEdit&) const = default;
};
BOOST_DESCRIBE_STRUCT(RecordEdit, (), (id, kind, setting, before, account))

} // namespace corvantine

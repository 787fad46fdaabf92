/*
 * Reduces what a hand edit sets to one text, and checks a copy of the book or the journal against
 * it. For a position the text lists the settings; for an idea it is a digest of its JSON. heldBy()
 * is given the copy's current text and compares it with what the edit left and with what stood
 * before.
 */
#include "trading/RecordEdit.h"

#include "core/Text.h"
#include "trading/PaperJournal.h"
#include "trading/PaperPositions.h"

#include <QCryptographicHash>
#include <QSet>

namespace corvantine {
namespace {

template <typename T>
QString part(const std::optional<T>& value)
{
    return value ? qformat("{}", *value) : u"-"_s;
}

} // namespace

const QString& RecordEdit::fileOf(Kind kind)
{
    return kind == Kind::ideaRemoval || kind == Kind::idea ? PaperJournal::fileName : PaperPositions::fileName;
}

QString RecordEdit::settingOf(Kind kind, const PaperPosition& position)
{
    switch (kind) {
    case Kind::removal:
    case Kind::ideaRemoval:
    case Kind::idea: return {};
    case Kind::autoManage: return position.isAutoManaged() ? u"on"_s : u"off"_s;
    case Kind::strategy:
        return qformat("{} {} {} {} {} {} {}", part(position.manageStrategyRaw), part(position.stopLossPct),
                       part(position.takeProfit1Pct), part(position.takeProfit2Pct), part(position.trailingStopEnabled),
                       part(position.timeStopDTE), part(position.timeStopFraction));
    }
    return {};
}

QString RecordEdit::settingOf(const PaperJournalEntry& idea)
{
    // Any change to how an idea is encoded changes its digest, even when the idea itself is the
    // same.
    return QString::fromLatin1(QCryptographicHash::hash(Json::encode(idea), QCryptographicHash::Sha256).toHex());
}

bool RecordEdit::heldBy(const QSet<QUuid>& ids, const std::optional<QString>& current) const
{
    if (removes())
        return !ids.contains(id);
    // Say an edit turned A into B. A copy with B shows it, one with A lacks it, and one with C
    // counts as showing it, but only if `before` is known.
    if (!current || *current == setting)
        return true;
    // Without what it had before, any other setting may be the one that it had.
    return before && !before->contains(*current);
}

} // namespace corvantine

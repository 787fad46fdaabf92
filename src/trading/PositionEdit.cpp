/*
 * Writes what a hand edit sets as text, and tells by comparing such texts whether a book still
 * shows the edit. An edit keeps the text it was made with, so a change to the format in
 * settingOf() would make older edits look lost.
 */
#include "trading/PositionEdit.h"

#include "core/Text.h"

#include <QSet>

namespace corvantine {
namespace {

template <typename T>
QString part(const std::optional<T>& value)
{
    return value ? qformat("{}", *value) : u"-"_s;
}

} // namespace

QString PositionEdit::settingOf(Kind kind, const PaperPosition& position)
{
    switch (kind) {
    case Kind::removal: return {};
    case Kind::autoManage: return position.isAutoManaged() ? u"on"_s : u"off"_s;
    case Kind::strategy:
        return qformat("{} {} {} {} {} {} {}", part(position.manageStrategyRaw), part(position.stopLossPct),
                       part(position.takeProfit1Pct), part(position.takeProfit2Pct), part(position.trailingStopEnabled),
                       part(position.timeStopDTE), part(position.timeStopFraction));
    }
    return {};
}

bool PositionEdit::heldBy(const QSet<QUuid>& ids, const std::optional<PaperPosition>& open) const
{
    if (kind == Kind::removal)
        return !ids.contains(id);
    return !open || settingOf(kind, *open) == setting;
}

} // namespace corvantine

#pragma once

#include "trading/PaperPosition.h"

namespace corvantine {

/// A change that the trader made by hand to a record of the book. Nothing but the trader's hand takes a record out or
/// sets how an open one is managed, so a later book of another device that was built on it shows it still.
struct PositionEdit {
    enum class Kind { removal, autoManage, strategy };
    friend constexpr auto enumTexts(Kind) { return std::array{u"removal", u"autoManage", u"strategy"}; }

    QUuid id;
    Kind kind = Kind::removal;
    /// What it left: see settingOf(). Empty for a removal.
    QString setting;

    /// What an edit of that kind sets, as the record has it: auto-manage on or off, or the strategy with the
    /// overrides of its preset, which give the stop and the targets.
    static QString settingOf(Kind kind, const PaperPosition& position);
    /// Whether a book shows it still: without the record it removed, or with the setting on the record it edited,
    /// unless that record is gone or closed, where no exit acts on the setting any more. `open` is the book's open
    /// record of that id.
    bool heldBy(const QSet<QUuid>& ids, const std::optional<PaperPosition>& open) const;

    bool operator==(const PositionEdit&) const = default;
};
BOOST_DESCRIBE_STRUCT(PositionEdit, (), (id, kind, setting))

} // namespace corvantine

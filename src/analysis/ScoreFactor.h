#pragma once

#include "core/EnumText.h"

namespace corvantine {

/// The verdict on one factor of a score, or on one check of a contract.
enum class FactorStatus { pass, warn, fail, neutral, missing };

constexpr auto enumTexts(FactorStatus)
{
    return std::array{u"PASS", u"WARN", u"FAIL", u"—", u"DATA MISSING"};
}

/// One weighted, explained factor of a score. Its label tells it from the others of that score.
struct ScoreFactor {
    QString label;
    FactorStatus status = FactorStatus::missing;
    /// What was measured, ready to show.
    QString value = u"—"_s;
    /// The points that it can earn.
    double weight = 0;
    double earned = 0;
    std::optional<QString> note;

    bool operator==(const ScoreFactor&) const = default;
};

} // namespace corvantine

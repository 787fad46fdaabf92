#pragma once

#include <QString>
#include <QUuid>

#include <variant>

namespace corvantine {

/// What tells a row or a card from the others across refreshes.
using RowKey = std::variant<QString, QUuid, qint64>;

} // namespace corvantine

#pragma once

#include "core/Outcome.h"

#include <QByteArray>

/// Files that only their owner may read.
namespace corvantine::PrivateFiles {

/// Creates the folder and any missing parents with mode 0700. A folder that exists keeps its mode.
Outcome makeFolder(const QString& path);

/// Replaces the file in one step, making its folder if need be. The new file is 0600 from its first byte and on the
/// disk before it takes the old one's place, so a crash or a full disk leaves the old contents whole.
Outcome write(const QString& path, const QByteArray& bytes);

/// Nothing when the file is missing or cannot be read to its end.
std::optional<QByteArray> read(const QString& path);

} // namespace corvantine::PrivateFiles

#pragma once

#include <QByteArray>
#include <QWidget>

#include <functional>

namespace corvantine {

/// Asks where to save `bytes`, and returns at once. It offers files of the proposed name's type and opens where the
/// last file of the run went, else in the documents folder. It asks again before replacing a file, and tells the user
/// if the write fails. `onSaved` gets the path only once the file is written.
void saveFile(QWidget& owner, const QString& proposedName, const QByteArray& bytes,
              std::function<void(const QString& path)> onSaved = {});

} // namespace corvantine

/*
 * Writes bytes to a path picked in a dialog, without blocking the caller: the dialog and the
 * question about replacing a file both answer through callbacks. A path where nothing exists goes
 * straight to the write, any other through a confirmation first. Only a successful write changes
 * the folder where the next dialog starts.
 */
#include "ui/kit/SaveFile.h"

#include "core/PrivateFiles.h"
#include "ui/kit/Sheet.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvantine {

namespace {

/// The folder of the last file written, for the rest of the run.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

QString startingFolder()
{
    // The folder may have been removed since the last save, so it is checked each time.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

void saveFile(QWidget& owner, const QString& proposedName, const QByteArray& bytes,
              std::function<void(const QString& path)> onSaved)
{
    // The bytes are captured by value because saveFile() has returned long before the user
    // answers.
    const auto write = [&owner, bytes, onSaved = std::move(onSaved)](const QString& path) {
        if (const Outcome written = PrivateFiles::write(path, bytes); !written) {
            showAlert(owner, u"The file was not saved"_s, written.error());
            return;
        }
        lastFolder() = QFileInfo(path).absolutePath();
        if (onSaved)
            onSaved(path);
    };

    auto* dialog = new QFileDialog(&owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own question about replacing a file would nest an event loop.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDirectory(startingFolder());
    if (const QString suffix = QFileInfo(proposedName).suffix(); !suffix.isEmpty()) {
        dialog->setNameFilter(u"%1 files (*.%2)"_s.arg(suffix.toUpper(), suffix));
        // A name typed without a suffix gets this one before fileSelected is emitted, so the check
        // for an existing file sees the final name.
        dialog->setDefaultSuffix(suffix);
    }
    dialog->selectFile(proposedName);
    // With the owner as context, the connection ends when the owner goes, so its captured
    // reference is not used after that.
    QObject::connect(dialog, &QFileDialog::fileSelected, &owner, [&owner, write](const QString& path) {
        if (!QFileInfo::exists(path)) {
            write(path);
            return;
        }
        confirm(owner,
                {.title = u"Replace “%1”?"_s.arg(QFileInfo(path).fileName()),
                 .message = u"A file of that name is already in this folder."_s,
                 .action = u"Replace"_s,
                 .destructive = true},
                [write, path] { write(path); });
    });
    dialog->open();
}

} // namespace corvantine

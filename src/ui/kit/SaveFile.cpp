#include "ui/kit/SaveFile.h"

#include "core/PrivateFiles.h"
#include "ui/kit/Sheet.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvantine {

void saveFile(QWidget& owner, const QString& proposedName, const QByteArray& bytes,
              std::function<void(const QString& path)> onSaved)
{
    const auto write = [&owner, bytes, onSaved = std::move(onSaved)](const QString& path) {
        if (const Outcome written = PrivateFiles::write(path, bytes); !written)
            showAlert(owner, u"The file was not saved"_s, written.error());
        else if (onSaved)
            onSaved(path);
    };

    auto* dialog = new QFileDialog(&owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own question about replacing a file would nest an event loop.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog->setDirectory(QFileInfo::exists(documents) ? documents : QDir::homePath());
    dialog->setDefaultSuffix(QFileInfo(proposedName).suffix());
    dialog->selectFile(proposedName);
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

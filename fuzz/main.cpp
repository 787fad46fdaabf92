// The libFuzzer entry. It is one program with a link for each reader: fuzz-alert, fuzz-broker and so on.

#include "fuzz/Readers.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

// Set once before the first input. It points into the static table behind readers(), so it stays
// valid for the whole run.
const corvantine::Reader* chosenReader = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static const auto* const application = new QCoreApplication(*argc, *argv);
    // Nothing here awaits a background task, so its failure shows only as a critical message. The
    // abort turns that into a crash, which libFuzzer reports together with the input.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // A background task failed.
        if (type == QtCriticalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });

    // Only the file name counts, not its folder: a link called fuzz-alert picks the reader named
    // "alert".
    const QByteArray program = QFileInfo(application->arguments().first()).fileName().toLatin1();
    const auto readers = corvantine::readers();
    const auto reader =
        std::ranges::find_if(readers, [&](const auto& each) { return program == QByteArray("fuzz-") + each.name; });
    if (reader == readers.end()) {
        std::fputs("Start this through one of its fuzz-<reader> links.\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    chosenReader = &*reader;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    chosenReader->read(QByteArray(data, static_cast<qsizetype>(size)));
    return 0;
}

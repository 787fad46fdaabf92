#include "core/Literals.h"
#include "fuzz/Readers.h"

#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace corvantine {
namespace {

constexpr qsizetype hostileSize = 64 * 1024;

/// Each seed with a short piece of it repeated in place until it is 64 KB long, which is what makes a pattern
/// backtrack or a loop go quadratic; and the same with the whole seed repeated.
QList<QByteArray> swollenSeeds(const Reader& reader)
{
    QList<QByteArray> inputs;
    const QDir folder(QStringLiteral(CORVANTINE_CORPUS "/") + QLatin1StringView(reader.name));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
        QFile file(entry.filePath());
        const QByteArray seed = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        inputs.append(seed.repeated(hostileSize / seed.size()));
        for (qsizetype at = 0; at < seed.size(); at += 1 + seed.size() / 60) {
            for (const qsizetype length : {1, 2, 4, 9})
                inputs.append(
                    QByteArray(seed).insert(at, seed.mid(at, length).repeated((hostileSize - seed.size()) / length)));
        }
    }
    return inputs;
}

/// The time reported is that of the slowest input.
void slowestInput(benchmark::State& state, const Reader& reader)
{
    const QList<QByteArray> inputs = swollenSeeds(reader);
    const auto secondsFor = [&reader](const QByteArray& input) {
        QElapsedTimer timer;
        timer.start();
        reader.read(input);
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    };
    for ([[maybe_unused]] const auto pass : state) {
        double slowest = 0;
        for (const QByteArray& input : inputs) {
            // A new record is timed again, lest it was the machine that stalled.
            if (secondsFor(input) > slowest)
                slowest = std::max(slowest, std::min(secondsFor(input), secondsFor(input)));
        }
        state.SetIterationTime(slowest);
    }
}

const bool readersAdded = [] {
    for (const Reader& reader : readers()) {
        benchmark::RegisterBenchmark((std::string("slowest64KB/") + reader.name).c_str(), slowestInput, reader)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
} // namespace corvantine

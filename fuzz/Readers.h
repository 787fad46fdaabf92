#pragma once

#include <QByteArray>

#include <span>

namespace corvantine {

/// Everything that reads one kind of outside input. It may refuse the input with an Error; anything else is a finding.
struct Reader {
    const char* name;
    void (*read)(const QByteArray& input);
};

/// Each has its seeds in fuzz/corpus/<name>. They need an application object.
std::span<const Reader> readers();

} // namespace corvantine

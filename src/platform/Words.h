#pragma once

#include "core/Literals.h"

/// What this system calls its own things, for texts that the trader reads.
namespace corvantine::Words {

#ifdef Q_OS_MACOS
constexpr bool onMac = true;
#else
constexpr bool onMac = false;
#endif

/// As in "on this Mac".
inline const QString computer = onMac ? u"Mac"_s : u"computer"_s;
inline const QString system = onMac ? u"macOS"_s : u"desktop"_s;
/// The keys that start a page's job.
inline const QString runKeys = onMac ? u"⌘↵"_s : u"Ctrl+Enter"_s;

} // namespace corvantine::Words

#pragma once

#include "core/Outcome.h"

namespace corvantine {

/// Keeps a second process away from a folder, since both would trade. The system drops the lock when its process ends,
/// however that happens, so a crash leaves nothing that could block the next start.
class SingleInstance
{
public:
    SingleInstance() = default;
    ~SingleInstance();
    Q_DISABLE_COPY_MOVE(SingleInstance)

    /// Makes the folder if need be, and holds it while this object lives.
    Outcome claim(const QString& folder);

private:
    int m_descriptor = -1;
};

} // namespace corvantine

#pragma once

#include <QLocale>
#include <QTemporaryDir>

namespace corvantine {

/// While it lives, the C library and Qt write numbers the German way, as "1,50". The locale is generated into a
/// temporary folder, so the machine need not have it.
class GermanLocale
{
public:
    /// Throws when the locale cannot be put in force, so that a test cannot pass without it.
    GermanLocale();
    ~GermanLocale();
    Q_DISABLE_COPY_MOVE(GermanLocale)

private:
    QTemporaryDir m_folder;
    QByteArray m_previousNumeric;
    QLocale m_previousDefault;
};

} // namespace corvantine

/*
 * Generates a German locale with the localedef program, puts it in force for the C library's
 * numbers and for Qt, and restores both settings on destruction.
 */
#include "support/GermanLocale.h"

#include "core/Literals.h"

#include <QProcess>

#include <clocale>

namespace corvantine {

GermanLocale::GermanLocale()
    : m_previousNumeric(std::setlocale(LC_NUMERIC, nullptr))
{
    // Latin-1 takes a fraction of the time that UTF-8 does to generate.
    QProcess::execute(u"localedef"_s, {u"-i"_s, u"de_DE"_s, u"-f"_s, u"ISO-8859-1"_s, m_folder.filePath(u"de_DE"_s)});
    // The C library searches this folder only while it loads the locale, so the variable can go
    // again right after.
    qputenv("LOCPATH", QFile::encodeName(m_folder.path()));
    const bool loaded = std::setlocale(LC_NUMERIC, "de_DE") != nullptr;
    qunsetenv("LOCPATH");
    if (!loaded || *std::localeconv()->decimal_point != ',')
        throw std::runtime_error("The German locale could not be generated. Is the package \"locales\" installed?");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

GermanLocale::~GermanLocale()
{
    // A default-constructed QLocale copies the default of its moment, so this member holds the one
    // from before the constructor's body.
    QLocale::setDefault(m_previousDefault);
    std::setlocale(LC_NUMERIC, m_previousNumeric.constData());
}

} // namespace corvantine

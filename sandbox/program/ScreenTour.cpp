/*
 * Walks the window through its pages and tabs and saves a picture and a text file at each stop.
 * run() chooses what is shown and names it, and capture() waits for it to settle before writing.
 * The first failed write throws and ends the tour.
 */
#include "program/ScreenTour.h"

#include "core/Text.h"
#include "ui/kit/Choice.h"
#include "ui/kit/Texts.h"
#include "ui/shell/ContentView.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace corvantine {
namespace {

/// For a page to be laid out and for its animations to end.
constexpr Duration settlingTime = 250ms;

QList<QAbstractButton*> tabsOf(const QWidget& page)
{
    // The strip is found by its accessible name. A page without one gives an empty list and is
    // captured once.
    for (const auto* strip : page.findChildren<PillStrip*>()) {
        if (strip->accessibleName() == u"Page tabs")
            return strip->findChildren<QAbstractButton*>();
    }
    return {};
}

QString fileWord(const QString& title)
{
    // Whatever is not a plain letter or digit separates words: "P&L Today" becomes p-l-today.
    static const QRegularExpression separators(u"[^a-z0-9]+"_s);
    return title.toLower().split(separators, Qt::SkipEmptyParts).join(u'-');
}

} // namespace

ScreenTour::ScreenTour(Clock& clock, ContentView& window, QString folder)
    : m_clock(clock)
    , m_window(window)
    , m_folder(std::move(folder))
{}

Task<> ScreenTour::run()
{
    QDir().mkpath(m_folder);
    for (const DeskPage page : allCases<DeskPage>()) {
        m_window.setPage(page);
        co_await capture(fileWord(toText(page)));
        // Starts at 1 because the page's own capture stands for its first tab. The tabs are looked
        // up afresh each time, so no button pointer is kept across a click and a wait.
        for (qsizetype index = 1; index < tabsOf(m_window.pageWidget()).size(); ++index) {
            QAbstractButton* tab = tabsOf(m_window.pageWidget()).at(index);
            const QString name = fileWord(toText(page) + u' ' + tab->accessibleName());
            tab->click();
            co_await capture(name);
        }
    }
}

Task<> ScreenTour::capture(QString name)
{
    co_await m_clock.sleep(settlingTime);
    const QString path = m_folder + u'/' + name;
    QSaveFile texts(path + u".txt"_s);
    // Stops at the first failure. The added line break makes the write count positive even for a
    // window without texts, and the text file appears under its name only on commit.
    const bool written = m_window.grab().save(path + u".png"_s) && texts.open(QIODevice::WriteOnly)
                         && texts.write(textsUnder(m_window).join(u'\n').toUtf8() + '\n') > 0 && texts.commit();
    if (!written)
        throw Error(qformat("Could not write the screenshot {}.png.", path));
}

} // namespace corvantine

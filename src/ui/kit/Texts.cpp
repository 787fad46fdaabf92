/*
 * Collects the texts that a widget tree shows, and passes text to Qt's tooltip and clipboard.
 * textsUnder() goes through the tree depth first, so a widget's own texts, taken from ownTexts(),
 * come before those of its children.
 */
#include "ui/kit/Texts.h"

#include "core/Literals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>

namespace corvantine {

namespace {

QStringList ownTexts(const QWidget& widget)
{
    // Asked first, so a widget that is both a TextSource and, say, a QLabel answers with texts().
    if (const auto* source = dynamic_cast<const TextSource*>(&widget))
        return source->texts();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return {label->text()};
    // displayText() gives the mask characters of a password field, where text() would give the
    // password.
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return {field->text().isEmpty() ? field->placeholderText() : field->displayText()};
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(&widget))
        return {area->document()->isEmpty() ? area->placeholderText() : area->toPlainText()};
    return {};
}

} // namespace

QStringList textsUnder(const QWidget& root)
{
    QStringList texts = ownTexts(root);
    texts.removeAll(QString());
    for (const QWidget* child : root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Visibility is judged relative to the root, so a tree whose root is hidden still yields
        // its texts.
        if (child->isVisibleTo(&root) && !child->isWindow())
            texts += textsUnder(*child);
    }
    return texts;
}

void showTip(const QPoint& globalPosition, const QString& text, QWidget* over, const QRect& area)
{
    // Qt guesses whether a tooltip is markup, so it always gets markup, with the text escaped.
    constexpr qsizetype longestUnwrapped = 70;
    const QString wrapping = text.size() > longestUnwrapped ? u"pre-wrap"_s : u"pre"_s;
    // The two-argument arg() fills both places in one pass, so a "%1" inside the text stays as it
    // is.
    QToolTip::showText(globalPosition, u"<p style='white-space:%1'>%2</p>"_s.arg(wrapping, text.toHtmlEscaped()), over,
                       area);
}

void copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace corvantine

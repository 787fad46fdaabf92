#pragma once

#include <QStringList>
#include <QWidget>

namespace corvantine {

/// A widget that paints texts of its own.
class TextSource
{
public:
    virtual ~TextSource() = default;
    virtual QStringList texts() const = 0;
};

/// Every text shown in or under a widget, whether or not it is scrolled into view. Secrets stay masked.
QStringList textsUnder(const QWidget& root);

/// Shows a tooltip as plain text. QWidget::setToolTip() leads here too.
void showTip(const QPoint& globalPosition, const QString& text, QWidget* over, const QRect& area = {});
void copyToClipboard(const QString& text);

} // namespace corvantine

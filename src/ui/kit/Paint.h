#pragma once

#include "ui/kit/Icon.h"

#include <QPainter>
#include <QWidget>

namespace corvantine::Paint {

/// The width of one line of text.
int width(const QString& line, const TextStyle& style);
int lineHeight(const TextStyle& style);
/// One line, centred vertically and cut with an ellipsis at `cut` where it does not fit.
void text(QPainter& painter, const QRect& rect, const QString& line, const TextStyle& style, const Ink& color,
          Qt::Alignment align = Qt::AlignLeft, Qt::TextElideMode cut = Qt::ElideRight);
/// The line as text() shows it in `room` pixels.
QString fitted(const QString& line, const TextStyle& style, int room, Qt::TextElideMode cut = Qt::ElideRight);
/// A rounded rectangle with its outline just inside. A radius too large for it gives a capsule.
void box(QPainter& painter, const QRectF& rect, double radius, const Ink& fill, const Ink& outline = {});
/// Centred in `rect`.
void icon(QPainter& painter, const QRect& rect, Icon symbol, int size, const Ink& color);
/// An icon and a text side by side, centred in `rect`. Either may be missing.
void iconAndText(QPainter& painter, const QRect& rect, Icon symbol, const QString& line, const TextStyle& style,
                 const Ink& color);
int width(Icon symbol, const QString& line, const TextStyle& style);

/// True when the widget has the focus and the keyboard brought it there.
bool showsFocus(const QWidget& widget);
void focusRing(QPainter& painter, const QRectF& rect, double radius);

} // namespace corvantine::Paint

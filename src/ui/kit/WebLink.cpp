/*
 * A button that shows a web address and opens it in the system's browser.
 */
#include "ui/kit/WebLink.h"

#include <QDesktopServices>

namespace corvantine {

// Returns null unless the address has a host and the scheme http or https, so callers must check.
// QUrl lower-cases the scheme, so "HTTPS" passes too.
WebLink* WebLink::to(const QString& address)
{
    const QUrl url(address);
    const bool isWeb = url.isValid() && !url.host().isEmpty() && (url.scheme() == u"https" || url.scheme() == u"http");
    return isWeb ? new WebLink(address, url) : nullptr;
}

WebLink::WebLink(const QString& address, const QUrl& url)
    : Button(address, {.font = Font::meta, .color = Theme::secondary, .radius = 4, .padding = 2, .height = 18},
             [url] { QDesktopServices::openUrl(url); })
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(address);
}

void WebLink::paintLabel(QPainter& painter)
{
    const ButtonStyle& look = buttonStyle();
    QFont underlined = look.font.font();
    underlined.setUnderline(true);
    const QRect room = rect().adjusted(look.padding, 0, 0, 0);
    painter.setFont(underlined);
    painter.setPen(look.color);
    // Cutting the middle keeps the start and the end of a long address readable.
    painter.drawText(room, Qt::AlignVCenter, painter.fontMetrics().elidedText(label(), Qt::ElideMiddle, room.width()));
}

} // namespace corvantine

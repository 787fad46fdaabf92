#pragma once

#include "ui/kit/Button.h"

#include <QUrl>

namespace corvantine {

/// An underlined address that opens in the browser. One too long for its room is shortened in the middle.
class WebLink : public Button
{
    Q_OBJECT

public:
    /// Null, which a layout leaves out, unless the text is a well-formed http or https address.
    static WebLink* to(const QString& address);

    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintLabel(QPainter& painter) override;

private:
    WebLink(const QString& address, const QUrl& url);
};

} // namespace corvantine

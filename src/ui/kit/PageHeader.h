#pragma once

#include "ui/kit/Label.h"
#include "ui/kit/Pane.h"

namespace corvantine {

/// The title block at the top of a page. It has no insets of its own.
class PageHeader : public Pane
{
    Q_OBJECT

public:
    PageHeader(const QString& title, const QString& subtitle, const LayoutItem& trailing = {});

    void setSubtitle(const QString& subtitle) { m_subtitle->setText(subtitle); }

private:
    Label* m_subtitle;
};

/// A header and a hairline above a view that fills the rest of the page and scrolls itself.
class HostedPage : public Pane
{
    Q_OBJECT

public:
    HostedPage(const QString& title, const QString& subtitle, const LayoutItem& trailing, QWidget* content);
};

} // namespace corvantine

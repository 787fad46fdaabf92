#pragma once

#include "desk/DeskPage.h"
#include "ui/kit/Button.h"
#include "ui/kit/Pane.h"

namespace corvantine {

/// The column of page buttons.
class DeskSidebar : public Pane
{
    Q_OBJECT

public:
    explicit DeskSidebar(const std::function<void(DeskPage)>& goTo);

    void highlight(DeskPage page);

private:
    QMap<DeskPage, Button*> m_rows;
};

} // namespace corvantine

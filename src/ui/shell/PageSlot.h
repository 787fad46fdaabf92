#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

/// Holds one view at a time and deletes the one that it replaces. However large a view wants to be, it gets the room
/// that there is.
class PageSlot : public Pane
{
    Q_OBJECT

public:
    PageSlot();

    void replace(QWidget* view);
    QWidget& view() const { return *m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_view = nullptr;
};

} // namespace corvantine

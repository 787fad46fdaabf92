#pragma once

#include "rig/DeskRig.h"
#include "ui/dashboard/PaperDashboardView.h"
#include "widgets/Driver.h"

namespace corvantine {

struct DashboardRig : DeskRig, testing::Test {
    /// The room that a page has in the smallest window and in a large one.
    static constexpr QSize smallPage{1103, 660};
    static constexpr QSize largePage{1503, 910};

    std::unique_ptr<QWidget> page;

    template <typename Page = PaperDashboardView>
    Driver open(QSize size = smallPage)
    {
        page = std::make_unique<Page>(stores());
        return Driver(*page, size);
    }
};

} // namespace corvantine

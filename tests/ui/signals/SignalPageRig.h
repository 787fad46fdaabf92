#pragma once

#include "rig/DeskRig.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace corvantine {

/// One of the two signal pages over a whole desk.
template <typename View>
struct SignalPageRig : DeskRig, testing::Test {
    /// What the Signals page leaves to a tab in the smallest window, and in a large one.
    static constexpr QSize small{1103, 660};
    static constexpr QSize large{1503, 910};

    std::unique_ptr<View> page;
    std::optional<Driver> ui;

    void open()
    {
        page = std::make_unique<View>(stores());
        ui.emplace(*page, small);
        ManualClock::settle();
    }

    void expectTidyAtBothSizes(const QString& name)
    {
        for (const QSize size : {large, small}) {
            page->resize(size);
            EXPECT_THAT(ui->layoutFaults(), testing::IsEmpty()) << name.toStdString();
            EXPECT_EQ(page->size(), size) << name.toStdString();
            ui->screenshot(name + (size == large ? u"-large"_s : u"-small"_s));
        }
    }
};

} // namespace corvantine

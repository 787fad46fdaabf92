#pragma once

#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// The alerts that the monitor detected, under its message counters. While there are none, it says why that may be.
class DetectedList : public Pane
{
    Q_OBJECT

public:
    explicit DetectedList(const Stores& stores);

private:
    Pane* header();
    QWidget* emptyState();

    const Stores& m_stores;
};

} // namespace corvantine

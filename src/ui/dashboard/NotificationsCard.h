#pragma once

#include "ui/dashboard/DashboardCard.h"

namespace corvantine {

class Notifications;

/// Permission for local notifications, their switches and a test.
class NotificationsCard : public DashboardCard
{
    Q_OBJECT

public:
    explicit NotificationsCard(Notifications& notifications);

private:
    void act();

    Notifications& m_notifications;
};

} // namespace corvantine

#pragma once

#include "core/Task.h"
#include "desk/SyncText.h"
#include "ui/kit/Kit.h"
#include "ui/kit/PressGuard.h"

namespace corvantine {

class TradingGate;

/// The "Account sync" card: a form to sign in or create an account, and once signed in the state of sync.
class AccountSyncPanel : public DeskPanel
{
    Q_OBJECT

public:
    AccountSyncPanel(SyncManager& sync, const TradingGate& gate, const Clock& clock);

private:
    QWidget* buildAccount(const TradingGate& gate, const Clock& clock);
    QWidget* buildForm();
    SyncForm typed() const;
    Task<> submit();
    void confirmSignOut();

    SyncManager& m_sync;
    bool m_creating = false;
    bool m_showServerError = true;
    TextField* m_email;
    TextField* m_password;
    TextField* m_confirm;
    Pane* m_form = nullptr;
    PressGuard m_guard;
    QStringList m_shownNotices;
};

} // namespace corvantine

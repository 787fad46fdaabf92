#pragma once

#include "core/Task.h"
#include "desk/Stores.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// The sheet that connects the broker account: `(new LoginView(stores))->open(*this)`. It closes itself once the
/// session is signed in, and otherwise shows why it is not.
class LoginView : public Sheet
{
    Q_OBJECT

public:
    explicit LoginView(const Stores& stores);

private:
    Task<> signIn();
    void display();
    void showError(const QString& message);

    TastytradeStore& m_tasty;
    bool m_working = false;
    TextField* m_clientSecret;
    TextField* m_refreshToken;
    TextField* m_label;
    IconLabel* m_error =
        new IconLabel(Icon::warningFill, {}, Font::meta, Theme::negative, {.wrap = true, .selectable = true});
    Button* m_cancel;
    Pane* m_progress;
    Button* m_connect;
};

} // namespace corvantine

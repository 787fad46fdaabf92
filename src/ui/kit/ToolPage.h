#pragma once

#include "ui/kit/Card.h"

#include <optional>

// The pieces of a page that runs one job: a title band, a band of inputs, the result in cards, and a status footer.

namespace corvantine {

Pane* titleBand(const QString& title, const QString& subtitle, const LayoutItem& trailing = {});
Pane* inputBand(const LayoutItem& inputs);
/// A control under a small caption.
LayoutItem captioned(const QString& caption, QWidget* control);
/// A sunken card under the line "▸ TITLE".
Card* cardShell(const QString& title, const LayoutItem& content);
/// A verdict or a tag, in the text colour on `color`.
Chip* solidChip(const QString& text, const Ink& color, int minWidth = 0);

/// Clicks `button` on Ctrl+Return (Command on a Mac) while the keyboard is in `scope`'s window, unless a sheet is open
/// over it.
void clickOnCtrlReturn(QWidget& scope, Button& button);

/// Starts the job, also on Ctrl+Return (Command on a Mac), and is disabled while it runs.
class RunButton : public Button
{
    Q_OBJECT

public:
    RunButton(const QString& label, Icon icon, QString busyLabel, int width, Action onRun);

    void set(bool running, bool canRun = true);

private:
    QString m_idleLabel;
    Icon m_idleIcon;
    QString m_busyLabel;
};

/// Why the job failed, between the inputs and the result. It takes no room until then.
class RunError : public Pane
{
    Q_OBJECT

public:
    RunError();

    void set(const std::optional<QString>& message);

private:
    Banner* m_banner = new Banner;
};

/// A dot and a line on the state of the job, and a fixed notice at the right.
class RunFooter : public Pane
{
    Q_OBJECT

public:
    explicit RunFooter(const QString& notice, QWidget* beforeNotice = nullptr);

    void set(const QString& status, bool running, bool hasResult);

private:
    StatusDot* m_dot;
    Label* m_status;
};

} // namespace corvantine

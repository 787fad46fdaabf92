#pragma once

#include "core/Clock.h"
#include "ui/kit/Card.h"

#include <QPointer>

namespace corvantine {

/// A dialog inside the window. It holds the focus and the mouse until it is dismissed, and then deletes itself. No
/// event loop is nested, so the desk trades on behind it.
class Sheet : public Card
{
    Q_OBJECT

public:
    explicit Sheet(int width = 420, Padding padding = 20);
    ~Sheet() override;

    /// Covers the window of `owner`, and goes when `owner` does. The first field gets the focus.
    void open(QWidget& owner);
    void dismiss();
    /// The button that Return presses.
    void setDefaultButton(QAbstractButton* button) { m_defaultButton = button; }
    /// Whether Escape dismisses it.
    void setEscapable(bool escapable) { m_escapable = escapable; }

    /// The sheet in front in a widget's window, if there is one.
    static Sheet* over(const QWidget& widget);

Q_SIGNALS:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<QWidget> m_backdrop;
    QPointer<QWidget> m_focusBefore;
    QPointer<QAbstractButton> m_defaultButton;
    bool m_escapable = true;
};

struct Confirmation {
    QString title;
    QString message;
    QString action;
    /// The action is red, and Return cancels unless the focus is moved to it.
    bool destructive = false;
    /// Empty for no such button.
    QString cancel = u"Cancel"_s;
    /// A warning above the buttons; empty for none.
    QString note;

    bool operator==(const Confirmation&) const = default;
};

/// Asks, and returns at once. `onConfirm` runs only if the user takes the action.
Sheet* confirm(QWidget& owner, const Confirmation& question, Action onConfirm);
/// Asks what `question()` gives now, as confirm() does, and calls it again when the user takes the action: if it reads
/// otherwise by then, `onConfirm` does not run and the sheet asks again with what it gives now, so that the user never
/// confirms another thing than the one shown. If it gives nothing by then, `onConfirm` does not run either: `onGone`
/// runs, and must say why nothing is done, or without it a sheet says nothingToConfirmText. Where it gives nothing at
/// first there is nothing to ask, and `onConfirm` runs at once; it must then say itself why it does nothing, if it does
/// nothing. The sheet asked again takes a press of its action, by the pointer or the keyboard, only once the trader
/// aimed at it again, as PressGuard says, on `clock`.
Sheet* confirmAsShown(QWidget& owner, const Clock& clock, std::function<std::optional<Confirmation>()> question,
                      Action onConfirm, Action onGone = {});
inline const QString nothingToConfirmText =
    u"This changed while it was open, and there is nothing left to confirm. Nothing was done."_s;
/// Says why what the trader just confirmed was not done. It opens where the sheet confirmed lay, so its OK takes a
/// press as a sheet asked again does.
Sheet* refuseAsShown(QWidget& owner, const Clock& clock, const QString& title, const QString& why);
/// A message with an OK button.
Sheet* showAlert(QWidget& owner, const QString& title, const QString& message);

} // namespace corvantine

/*
 * Shows modal cards inside a window, each on a backdrop that is a child of that window and covers
 * it. The builders here fill a card and open it; its buttons dismiss it before any callback runs.
 * Where a question can go stale, it is worked out again on confirming, and asked again if it
 * differs, so that the action runs on what the user read. While a sheet is open it keeps Tab and
 * the focus to itself, and it gives the focus back when dismissed.
 */
#include "ui/kit/Sheet.h"

#include "ui/kit/PressGuard.h"

#include <QApplication>
#include <QKeyEvent>

namespace corvantine {

namespace {

/// Dims the window, and keeps the mouse and the shortcuts from what lies behind.
class Backdrop : public Pane
{
public:
    Backdrop(QWidget& window, Sheet* sheet)
        : Pane(new ScrollPane(Column{{.spacing = 0, .padding = 24, .align = Align::centre}, Spacer{}, sheet, Spacer{}}),
               Theme::black(0.55))
    {
        findChild<ScrollPane*>()->setFocusPolicy(Qt::NoFocus);
        setParent(&window);
        setGeometry(window.rect());
        // Without this, a click that the backdrop ignores would go on to the window behind it.
        setAttribute(Qt::WA_NoMousePropagation);
        window.installEventFilter(this);
    }

protected:
    bool event(QEvent* event) override
    {
        // Accepting this event tells Qt that the key is wanted as a plain key press, so no
        // shortcut of the window fires for it.
        if (event->type() != QEvent::ShortcutOverride)
            return Pane::event(event);
        event->accept();
        return true;
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

// Follows the focus chain, which is a ring, once round from the sheet, so the stops come in Tab
// order. Visibility is asked relative to the sheet, so a hidden window does not empty the list.
QList<QWidget*> tabStopsOf(const Sheet& sheet)
{
    QList<QWidget*> stops;
    for (QWidget* widget = sheet.nextInFocusChain(); widget != &sheet; widget = widget->nextInFocusChain()) {
        if (sheet.isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisibleTo(&sheet))
            stops.append(widget);
    }
    return stops;
}

struct Asked {
    Sheet* sheet;
    Button* action;
};

Asked ask(QWidget& owner, const Confirmation& question, Action onConfirm)
{
    auto* sheet = new Sheet;
    auto* action =
        new Button(question.action, ButtonStyle::primary(question.destructive ? Theme::negative : Theme::accent),
                   [sheet, onConfirm = std::move(onConfirm)] {
                       // The sheet goes first, so that giving back the focus cannot take it from a
                       // sheet that onConfirm opens. Its deletion is deferred, so this button and
                       // its callback outlive the call.
                       sheet->dismiss();
                       if (onConfirm)
                           onConfirm();
                   });
    Button* cancel = nullptr;
    if (!question.cancel.isEmpty())
        cancel = withHeight(28, new TintedButton(question.cancel, [sheet] { sheet->dismiss(); }));
    auto* message = question.message.isEmpty() ? nullptr : new Paragraph(question.message, Font::body);
    auto* note = question.note.isEmpty() ? nullptr : new Paragraph(question.note, Font::bodyStrong, Theme::warning);
    sheet->setContent(Column{{.spacing = 10},
                             new Paragraph(question.title, Font::title.semibold(), Theme::text),
                             message,
                             note,
                             Gap{6},
                             Row{Spacer{}, cancel, action}});
    sheet->setAccessibleName(question.title);
    // Return on a destructive question thus cancels instead of acting.
    sheet->setDefaultButton(question.destructive ? cancel : action);
    sheet->open(owner);
    return {sheet, action};
}

const QString changedNote = u"This changed while it was open. Check it, then confirm again."_s;

/// Keeps the action of a sheet asked again from a press that was not aimed at what it says now.
class AskedAgain : public QObject
{
public:
    // Must be made once the sheet is open, because a guard notes no change under a hidden panel.
    // Passing false for `chosen` makes this first showing count as a change, so early presses on
    // the action are refused. The sheet owns this object and so its guard.
    AskedAgain(Sheet& sheet, const Clock& clock, QWidget& action)
        : QObject(&sheet)
        , m_guard(&clock)
    {
        m_guard.protect(action);
        m_guard.show(sheet, qint64{1}, false);
    }

private:
    PressGuard m_guard;
};

Sheet* askAsShown(QWidget& owner, const Clock& clock, std::function<std::optional<Confirmation>()> question,
                  Action onConfirm, Action onGone, const QString& note)
{
    const std::optional<Confirmation> asked = question();
    // With nothing to ask, the action runs at once and the caller gets null instead of a sheet.
    if (!asked) {
        onConfirm();
        return nullptr;
    }
    // The note goes only into the copy that is shown. `asked` stays without it, so the note alone
    // never counts as a change on confirming. The clock is held by reference and must outlive the
    // sheet.
    Confirmation shown = *asked;
    if (!note.isEmpty())
        shown.note = note;
    const Asked sheet = ask(owner, shown,
                            [owner = QPointer(&owner), &clock, asked = *asked, question = std::move(question),
                             onConfirm = std::move(onConfirm), onGone = std::move(onGone)] {
                                // dismiss() has already emitted dismissed(), and a handler of that
                                // may have deleted the owner.
                                if (!owner)
                                    return;
                                // If the title said 3 items and now says 2, the sheet is asked
                                // again with 2 and the note; confirming while it still says 2 runs
                                // the action. If there is no question any more, onGone runs, or
                                // without it a refusal under the old title appears.
                                const auto now = question();
                                if (!now && onGone)
                                    onGone();
                                else if (!now)
                                    refuseAsShown(*owner, clock, asked.title, nothingToConfirmText);
                                else if (*now != asked)
                                    askAsShown(*owner, clock, question, onConfirm, onGone, changedNote);
                                else
                                    onConfirm();
                            });
    // It opens where the sheet just confirmed lay, its action a few points lower: the second click of a double click
    // would confirm, unseen, what it says now.
    if (!note.isEmpty())
        new AskedAgain(*sheet.sheet, clock, *sheet.action);
    return sheet.sheet;
}

} // namespace

Sheet::Sheet(int width, Padding padding)
    : Card({.outline = Theme::hairlineStrong, .padding = padding})
{
    withWidth(width, this);
    setFocusPolicy(Qt::ClickFocus);
}

// Left to QObject's own destructor, the connection would end only after the members that its
// handler reads are gone.
Sheet::~Sheet()
{
    // The focus moves once more as the widget goes.
    qApp->disconnect(this);
}

void Sheet::open(QWidget& owner)
{
    QWidget& window = *owner.window();
    // Read before the sheet takes the focus, so that dismiss() can give it back.
    m_focusBefore = window.focusWidget();
    m_backdrop = new Backdrop(window, this);
    m_backdrop->show();
    m_backdrop->raise();

    // Return on a focused button would press that one, so only a field or the default button takes the focus.
    const QList<QWidget*> stops = tabStopsOf(*this);
    // A hidden or disabled default button is not among the stops; the sheet then takes the focus
    // itself, so that keys still reach keyPressEvent().
    const auto field = std::ranges::find_if(stops, [](QWidget* stop) { return stop->inherits("QLineEdit"); });
    (field != stops.end()              ? *field
     : stops.contains(m_defaultButton) ? m_defaultButton.data()
                                       : static_cast<QWidget*>(this))
        ->setFocus();

    // The backdrop belongs to the window and would otherwise outlive the owner that the sheet
    // speaks for.
    connect(&owner, &QObject::destroyed, m_backdrop, &QObject::deleteLater);
    // Takes the focus back when it lands behind the sheet. Only the topmost open sheet of that
    // window does so, so stacked sheets do not fight over it, and other windows keep theirs.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_backdrop && now && now != this && !isAncestorOf(now) && over(*now) == this)
            setFocus();
    });
}

void Sheet::dismiss()
{
    // Clearing the pointer first makes a second call do nothing, so dismissed() is emitted once,
    // and stops the focus handler from pulling the focus back.
    QWidget* backdrop = std::exchange(m_backdrop, nullptr);
    if (!backdrop)
        return;
    // Done before hiding, since hiding a focused widget makes Qt pick another one for the focus.
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus();
    backdrop->hide();
    backdrop->deleteLater();
    Q_EMIT dismissed();
}

Sheet* Sheet::over(const QWidget& widget)
{
    const QObjectList& layers = widget.window()->children();
    // Later children lie higher, so the walk runs backwards to find the topmost. A dismissed sheet
    // stays a child until its deferred deletion, and is passed over by its null m_backdrop.
    for (auto layer = layers.crbegin(); layer != layers.crend(); ++layer) {
        const auto* backdrop = dynamic_cast<const Backdrop*>(*layer);
        auto* sheet = backdrop ? backdrop->findChild<Sheet*>() : nullptr;
        if (sheet && sheet->m_backdrop)
            return sheet;
    }
    return nullptr;
}

void Sheet::keyPressEvent(QKeyEvent* event)
{
    // A key still held from opening the sheet must not answer it.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Escape && m_escapable)
        dismiss();
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_defaultButton
             && m_defaultButton->isVisible())
        m_defaultButton->click();
}

// Qt calls this for Tab, and also when the focused widget is disabled or hidden. It returns true
// in each case, so the focus does not go on to the widgets behind.
bool Sheet::focusNextPrevChild(bool next)
{
    const QList<QWidget*> stops = tabStopsOf(*this);
    QWidget* current = window()->focusWidget();
    // When a focused control is disabled or hidden, the focus must not land on some other button.
    if (stops.isEmpty() || (current != this && !stops.contains(current))) {
        setFocus();
        return true;
    }
    const qsizetype place = stops.indexOf(current);
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // The stops wrap at both ends. With three, forward from 2 gives 0 and back from 0 gives 2.
    // When the sheet itself has the focus, `place` is -1, which gives 0 forward and 2 back.
    stops[next ? (place + 1) % stops.size() : (place <= 0 ? stops.size() : place) - 1]->setFocus(
        next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

Sheet* confirm(QWidget& owner, const Confirmation& question, Action onConfirm)
{
    return ask(owner, question, std::move(onConfirm)).sheet;
}

Sheet* confirmAsShown(QWidget& owner, const Clock& clock, std::function<std::optional<Confirmation>()> question,
                      Action onConfirm, Action onGone)
{
    return askAsShown(owner, clock, std::move(question), std::move(onConfirm), std::move(onGone), {});
}

Sheet* refuseAsShown(QWidget& owner, const Clock& clock, const QString& title, const QString& why)
{
    const Asked sheet = ask(owner, {.title = title, .action = u"OK"_s, .cancel = {}, .note = why}, {});
    // This can follow a sheet just confirmed, whose double click would otherwise close the reason
    // unread.
    new AskedAgain(*sheet.sheet, clock, *sheet.action);
    return sheet.sheet;
}

Sheet* showAlert(QWidget& owner, const QString& title, const QString& message)
{
    // There is nothing to run, so the button, which Return presses too, only closes the sheet.
    return confirm(owner, {.title = title, .message = message, .action = u"OK"_s, .cancel = {}}, {});
}

} // namespace corvantine

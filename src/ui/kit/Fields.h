#pragma once

#include "ui/kit/Icon.h"
#include "ui/kit/Watcher.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

namespace corvantine {

struct FieldOptions {
    QString placeholder;
    /// A fixed width. Without one the field takes what it is offered.
    int width = 0;
    TextStyle font = Font::body;
    bool secret = false;
    Qt::Alignment align = Qt::AlignLeft;
    Icon icon = Icon::none;
};

/// One line of text. Its handlers run only for what the user does, and each returns the field.
class TextField : public QLineEdit
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QString&)>;

    /// `name` is the accessible name.
    explicit TextField(const QString& name, const FieldOptions& options = {});

    /// After every keystroke.
    TextField* onEdit(Handler handler);
    /// On Return or on leaving the field, if the text was edited.
    TextField* onCommit(Handler handler);
    /// On Return.
    TextField* onSubmit(Action action);

    /// For a refresh: shows a stored text once it has changed, and never while the user is typing. To replace the text
    /// whatever is going on, use setText().
    void setValue(const QString& text);
    void setRevealed(bool revealed) { setEchoMode(revealed ? Normal : Password); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finishEditing();

    Icon m_icon;
    Handler m_onCommit;
    Action m_onSubmit;
    std::optional<QString> m_stored;
    bool m_storedIsWaiting = false;
};

/// A field for a figure, in the monospaced face.
class NumberField : public TextField
{
    Q_OBJECT

public:
    NumberField(const QString& name, int width, const QString& placeholder = {});

    /// Nothing unless the text, blanks aside, is one finite number.
    std::optional<double> number() const;
    /// On Return or on leaving the field. A text that is no number gives way to the stored one.
    NumberField* onNumber(std::function<void(double)> handler);
};

/// Several lines of plain text.
class TextArea : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextArea(const QString& name, const QString& placeholder = {}, const TextStyle& style = Font::mono(12));

    /// Read-only and without a frame, for what a program prints.
    static TextArea* transcript(const QString& name, const TextStyle& style);

    TextArea* onEdit(TextField::Handler handler);
    /// Keeps the scroll position. A read-only area that is at its end follows text that grows.
    void setValue(const QString& text);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_refreshing = false;
    bool m_framed = true;
};

} // namespace corvantine

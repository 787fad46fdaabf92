#include "ui/kit/Fields.h"

#include "core/Numbers.h"
#include "ui/kit/Layout.h"
#include "ui/kit/Paint.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace corvantine {

namespace {

void paintFieldFrame(QWidget& field)
{
    QPainter painter(&field);
    Paint::box(painter, field.rect(), 6, Theme::well, field.hasFocus() ? Theme::accent : Theme::hairlineStrong);
}

void clearBase(QWidget& field)
{
    QPalette colors = field.palette();
    colors.setColor(QPalette::Base, Theme::clear);
    field.setPalette(colors);
}

} // namespace

TextField::TextField(const QString& name, const FieldOptions& options)
    : m_icon(options.icon)
{
    setAccessibleName(name);
    setPlaceholderText(options.placeholder);
    setFont(options.font.font());
    setAlignment(options.align | Qt::AlignVCenter);
    setRevealed(!options.secret);
    setFrame(false);
    setTextMargins(m_icon == Icon::none ? 6 : 24, 0, 6, 0);
    setFixedHeight(std::max(Paint::lineHeight(options.font) + 11, 26));
    clearBase(*this);
    if (options.width > 0)
        withWidth(options.width, this);
    connect(this, &QLineEdit::editingFinished, this, &TextField::finishEditing);
}

TextField* TextField::onEdit(Handler handler)
{
    connect(this, &QLineEdit::textEdited, this, std::move(handler));
    return this;
}

TextField* TextField::onCommit(Handler handler)
{
    m_onCommit = std::move(handler);
    return this;
}

TextField* TextField::onSubmit(Action action)
{
    m_onSubmit = std::move(action);
    return this;
}

void TextField::setValue(const QString& text)
{
    if (m_stored == text)
        return;
    m_stored = text;
    m_storedIsWaiting = isModified() && window()->focusWidget() == this;
    if (!m_storedIsWaiting && text != this->text())
        setText(text);
}

void TextField::finishEditing()
{
    const bool committed = isModified() && m_onCommit;
    const bool waiting = std::exchange(m_storedIsWaiting, false);
    setModified(false);
    if (committed) {
        Watcher::scheduleAround(*this);
        m_onCommit(text());
    }
    if (!committed && !waiting)
        return;
    // Once the watchers have run: what was typed stays only if the store took it, and so handed it back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isModified() && m_stored && m_stored != text())
                setText(*m_stored);
        },
        Qt::QueuedConnection);
}

void TextField::paintEvent(QPaintEvent* event)
{
    paintFieldFrame(*this);
    if (m_icon != Icon::none) {
        QPainter painter(this);
        Paint::icon(painter, {4, 0, 20, height()}, m_icon, 12, Theme::muted);
    }
    QLineEdit::paintEvent(event);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (m_onSubmit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        if (!event->isAutoRepeat())
            m_onSubmit();
    }
}

NumberField::NumberField(const QString& name, int width, const QString& placeholder)
    : TextField(name, {.placeholder = placeholder, .width = width, .font = Font::mono(12), .align = Qt::AlignRight})
{}

std::optional<double> NumberField::number() const
{
    return parseNumber(text().trimmed());
}

NumberField* NumberField::onNumber(std::function<void(double)> handler)
{
    onCommit([handler = std::move(handler)](const QString& typed) {
        if (const auto value = parseNumber(typed.trimmed()))
            handler(*value);
    });
    return this;
}

TextArea::TextArea(const QString& name, const QString& placeholder, const TextStyle& style)
{
    setAccessibleName(name);
    setPlaceholderText(placeholder);
    setFont(style.font());
    setFrameShape(NoFrame);
    setViewportMargins(4, 3, 4, 3);
    setTabChangesFocus(true);
    clearBase(*this);
}

TextArea* TextArea::transcript(const QString& name, const TextStyle& style)
{
    auto* area = new TextArea(name, {}, style);
    area->m_framed = false;
    area->setReadOnly(true);
    area->setUndoRedoEnabled(false);
    area->setViewportMargins(8, 8, 8, 8);
    return area;
}

TextArea* TextArea::onEdit(TextField::Handler handler)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this, handler = std::move(handler)] {
        if (!m_refreshing)
            handler(toPlainText());
    });
    return this;
}

void TextArea::setValue(const QString& text)
{
    const QString shown = toPlainText();
    if (text == shown || (!isReadOnly() && hasFocus() && document()->isModified()))
        return;
    QScrollBar& bar = *verticalScrollBar();
    const int position = bar.value();
    const bool follows = isReadOnly() && position == bar.maximum();
    m_refreshing = true;
    if (text.startsWith(shown)) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(text.sliced(shown.size()));
    } else {
        setPlainText(text);
    }
    m_refreshing = false;
    document()->setModified(false);
    bar.setValue(follows ? bar.maximum() : position);
}

void TextArea::resizeEvent(QResizeEvent* event)
{
    QScrollBar& bar = *verticalScrollBar();
    const bool follows = isReadOnly() && bar.value() == bar.maximum();
    QPlainTextEdit::resizeEvent(event);
    if (follows)
        bar.setValue(bar.maximum());
}

bool TextArea::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && m_framed)
        paintFieldFrame(*this);
    else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QPlainTextEdit::event(event);
}

} // namespace corvantine

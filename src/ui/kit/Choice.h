#pragma once

#include "ui/kit/Menu.h"
#include "ui/kit/Pane.h"

namespace corvantine {

/// What PillTabs draws: a strip of labels with at most one chosen.
class PillStrip : public QWidget
{
    Q_OBJECT

public:
    enum Size { regular, compact };

    explicit PillStrip(Size size = regular);

protected:
    void display(const QStringList& labels, qsizetype chosen);
    virtual void choose(qsizetype index) = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    Size m_size;
    QList<Button*> m_pills;
};

/// What a Picker draws: the chosen label, and a menu of them all.
class PickerButton : public MenuButton
{
    Q_OBJECT

public:
    /// `name` is the accessible name. With no `width` it fits its longest label.
    explicit PickerButton(const QString& name, int width = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void display(const QStringList& labels, qsizetype chosen);
    virtual MenuEntries entries() = 0;

private:
    QStringList m_labels;
};

/// The values behind a PillTabs or a Picker. It starts on the first option. `onChoose` runs only for the user's own
/// choice; a value that is not among the options shows as nothing chosen.
template <typename T, typename View>
class Choice : public View
{
public:
    struct Option {
        T value;
        QString label;
    };
    using Options = QList<Option>;
    using Handler = std::function<void(T)>;

    const T& value() const { return m_value; }

    void setValue(const T& value)
    {
        m_value = value;
        setOptions(m_options);
    }

    void setOptions(const Options& options)
    {
        m_options = options;
        QStringList labels;
        qsizetype chosen = -1;
        for (const Option& option : options) {
            if (option.value == m_value)
                chosen = labels.size();
            labels.append(option.label);
        }
        this->display(labels, chosen);
    }

protected:
    template <typename... ViewArguments>
    Choice(const Options& options, Handler onChoose, const ViewArguments&... arguments)
        : View(arguments...)
        , m_value(options.isEmpty() ? T{} : options.first().value)
        , m_onChoose(std::move(onChoose))
    {
        setOptions(options);
    }

    const Options& options() const { return m_options; }

    void pick(T value)
    {
        setValue(value);
        Watcher::scheduleAround(*this);
        if (m_onChoose)
            m_onChoose(value);
    }

private:
    Options m_options;
    T m_value;
    Handler m_onChoose;
};

/// Tabs, or a segmented control: `new PillTabs<Mode>({{Mode::all, u"All"_s}, …}, [this](Mode mode) { … })`.
template <typename T>
class PillTabs : public Choice<T, PillStrip>
{
    using Base = Choice<T, PillStrip>;

public:
    PillTabs(const typename Base::Options& options, typename Base::Handler onChoose,
             PillStrip::Size size = PillStrip::regular)
        : Base(options, std::move(onChoose), size)
    {}

private:
    void choose(qsizetype index) override { this->pick(this->options().at(index).value); }
};

/// A drop-down: `new Picker<int>(u"Interval"_s, {{30, u"30s"_s}, …}, [this](int seconds) { … }, 76)`.
template <typename T>
class Picker : public Choice<T, PickerButton>
{
    using Base = Choice<T, PickerButton>;

public:
    Picker(const QString& name, const typename Base::Options& options, typename Base::Handler onChoose, int width = 0)
        : Base(options, std::move(onChoose), name, width)
    {}

private:
    // Each entry holds its value, not its place: the options may change while the menu is open.
    MenuEntries entries() override
    {
        MenuEntries result;
        for (const auto& option : this->options())
            result.append({option.label, [this, option] { this->pick(option.value); }, option.value == this->value()});
        return result;
    }
};

} // namespace corvantine

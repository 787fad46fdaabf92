#pragma once

#include "ui/kit/Texts.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace corvantine {

/// A progress bar. A fraction outside 0…1 stops at the end, and one that is not a number counts as 0.
class FillBar : public QWidget
{
    Q_OBJECT

public:
    explicit FillBar(const Ink& color = Theme::accent, int height = 6);

    void set(double fraction) { set(fraction, m_color); }
    void set(double fraction, const Ink& color);

    static void paint(QPainter& painter, const QRect& rect, double fraction, const Ink& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    Ink m_color;
};

/// A confidence from 0 to 100, as a number and eight segments.
class ConfidenceBar : public QWidget, public TextSource
{
    Q_OBJECT

public:
    static constexpr QSize extent{90, 16};

    explicit ConfidenceBar(int value = 0);

    void set(int value);
    QStringList texts() const override;

    static void paint(QPainter& painter, const QRect& rect, int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
};

/// A half circle filled to a fraction, around a figure and a caption.
class ArcGauge : public QWidget, public TextSource
{
    Q_OBJECT

public:
    explicit ArcGauge(int size = 150);

    void set(double fraction, const QString& title, const QString& caption, const Ink& color);
    QStringList texts() const override { return {m_title, m_caption}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    QString m_title;
    QString m_caption;
    Ink m_color;
};

} // namespace corvantine

#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/child_slot.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

#include <utility>
#include <vector>

namespace nas {

using ui::discardLayoutItems;
using ui::discardWidget;
// Empties a layout, discarding its widgets.

// A frameless vertical scroller that lets the page's background show through.
QScrollArea* syncPlainScroll(QWidget* content);

// Colour roles of the sync pages, resolved from the theme when painting.
enum class SyncTone { primary, error, tertiary, secondary };
QColor syncToneColor(const QWidget* widget, SyncTone tone);

// A small rounded label in a tone: text in the tone on a fill of the tone at `fillOpacity`, outlined at 40 %
// when `outlined`.
class SyncChip : public QWidget {
    Q_OBJECT
public:
    SyncChip(const QString& text, SyncTone tone, bool outlined, double fillOpacity, QFont::Weight weight,
             QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    SyncTone tone() const { return _tone; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    SyncTone _tone;
    bool _outlined;
    double _fillOpacity;
};

// A thin determinate bar in the primary colour.
class SyncProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit SyncProgressBar(double fraction, QWidget* parent = nullptr);
    double fraction() const { return _fraction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _fraction;
};

// A button with an icon before its label: filled, tonal (primary at low opacity) or text.
class SyncActionButton : public ui::NasPressable {
    Q_OBJECT
public:
    enum class Look { filled, tonal, text };
    SyncActionButton(ui::NasIcon icon, const QString& label, Look look, std::function<void()> onPressed,
                     QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    ui::FocusRingOn focusRingOn() const override;

private:
    ui::FocusRingOn fillAndInk() const;  // as it stands, before hover and press

    ui::NasIcon _icon;
    Look _look;
};

// A tappable strip tinted with a tone (fill 10 %, outline 35 %) around `content`.
class SyncTintedStrip : public QWidget {
    Q_OBJECT
public:
    SyncTintedStrip(QWidget* content, SyncTone tone, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SyncTone _tone;
    std::function<void()> _onTap;
};

// A row with a title (and an optional subtitle) and an on/off switch at its right end; the whole row toggles.
class SyncToggleRow : public QAbstractButton {
    Q_OBJECT
public:
    SyncToggleRow(const QString& title, const QString& subtitle, bool on, QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& subtitle);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The texts wrap in the room the switch leaves: a narrow row is taller.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont subtitleFont() const;
    // The heights of the title and of the subtitle (0 without one) wrapped at `room`.
    std::pair<int, int> textHeights(int room) const;

    QString _subtitle;
};

// The chip rows of the sync cards wrap with the kit's flow layout.
using SyncFlowLayout = ui::NasFlowLayout;

}  // namespace nas

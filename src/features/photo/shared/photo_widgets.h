#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

#include <QScrollArea>

namespace nas {

struct PhotoContext;

// A text button with a leading icon, in the primary colour (or `color`); dimmed and inert without a callback.
class PhotoTextButton : public ui::NasPressable {
    Q_OBJECT
public:
    PhotoTextButton(ui::NasIcon icon, const QString& label, std::function<void()> onPressed,
                    std::optional<ui::NasTextColor> color = std::nullopt, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::NasIcon _icon;
    std::optional<ui::NasTextColor> _color;
};

// A glyph in a text colour of the theme (or a fixed colour).
class PhotoIcon : public QWidget {
    Q_OBJECT
public:
    PhotoIcon(ui::NasIcon icon, int size, ui::NasTextColor color = ui::NasTextColor::secondary(), QWidget* parent = nullptr);
    ui::NasIcon icon() const { return _icon; }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::NasIcon _icon;
    ui::NasTextColor _color;
};

// A thin bar that runs while something loads and its length is not known.
class PhotoLinearProgress : public QWidget {
    Q_OBJECT
public:
    explicit PhotoLinearProgress(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation _run;
};

// An on/off switch; `onToggled` gets the new value. Disabled without a callback.
class PhotoSwitch : public QAbstractButton {
    Q_OBJECT
public:
    PhotoSwitch(bool on, std::function<void(bool)> onToggled, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-pixel line in the theme's divider colour.
class PhotoDivider : public QWidget {
    Q_OBJECT
public:
    explicit PhotoDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A frameless, transparent, vertically scrolling area around `content`.
QScrollArea* photoScroll(QWidget* content);

// Gives the body of a short question or name dialog the width of the app's confirmations, so that its text does not
// wrap at every other word: 340 px, less on a window too narrow for that.
void fitDialogBody(QWidget* body, const QWidget* context);

// A widget that centres `child` in the space it is given.
QWidget* photoCentred(QWidget* child);

// A square of `edge` pixels with the thumbnail of a server path (fetched at `fetchSize`, decoded `decodeWidth`
// wide; `failedIcon` when it cannot be shown), or the glyph `emptyIcon` when there is no path.
struct PhotoThumbLook {
    int edge = 64;
    int fetchSize = 320;
    int decodeWidth = 320;
    double radius = 8;
    ui::NasIcon failedIcon = ui::NasIcon::image;
    ui::NasIcon emptyIcon = ui::NasIcon::image;
    int emptyIconSize = 40;
};
QWidget* photoThumbSquare(const PhotoContext& context, const std::optional<QString>& path, const PhotoThumbLook& look);

}  // namespace nas

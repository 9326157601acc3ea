#pragma once

#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QFrame>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace nas {

namespace ui {
class NasButton;
class NasIconView;
class NasTitledDialog;
}  // namespace ui

// The one-pixel line between rows and panes.
QWidget* accountsDivider(Qt::Orientation orientation = Qt::Horizontal);

// Plain text cut to at most `maxLines` lines, the last one ending in an ellipsis when the text goes on.
class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    ClampedLabel(const QString& text, int pixelSize, ui::NasTextColor color, int maxLines, QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    void setColor(ui::NasTextColor color);
    QColor color() const { return _color.resolve(this); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;

    QString _text;
    ui::NasTextColor _color;
    int _maxLines;
};

// A dense list row: an 18-pixel icon, a one-line title, a smaller subtitle and an optional trailing control.
class AccountRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        ui::NasIcon icon = ui::NasIcon::none;
        std::optional<ui::NasTextColor> iconColor;  // the default icon colour when none
        int subtitleLines = 1;
        QMargins margins{24, 4, 24, 4};
    };

    AccountRow(const QString& title, const QString& subtitle, Look look, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QString title() const;
    QString subtitle() const;
    ui::NasIconView* icon() const { return _icon; }

private:
    ui::NasIconView* _icon;
    ui::NasElidedLabel* _title;
    ClampedLabel* _subtitle;
};

// A row that reacts to a click anywhere its children do not take, with a light hover tint. Lay its content out
// in its own layout.
class TapRow : public ui::NasPressable {
    Q_OBJECT
public:
    explicit TapRow(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A text field under its caption, with an optional help line below it.
struct LabelledField {
    QWidget* widget;
    QLineEdit* field;
};
LabelledField labelledField(const QString& caption, const QString& initial, const std::optional<QString>& help = std::nullopt);

// A window-modal dialog of these pages: the title, a body, a cancel text button and a filled confirm button; its
// texts follow the interface language while it is open.
ui::NasTitledDialog* accountsDialog(QWidget* parent, ui::TextSource title, QWidget* body, ui::TextSource confirmLabel,
                                    std::optional<int> width = std::nullopt);
// Opens the dialog and waits; true only when it was confirmed. The dialog stays readable until the caller
// returns to the event loop.
QCoro::Task<bool> confirmedDialog(ui::NasTitledDialog* dialog);

// Makes the dialog's confirm button send instead of close: the button waits while `submit` runs, and the dialog
// closes only when `submit` says the server took it (true); after a refusal it stays open with its input.
void confirmBySubmitting(ui::NasTitledDialog* dialog, std::function<QCoro::Task<bool>()> submit);

// A text button with a leading icon (the tool rows and dialog actions of these pages).
ui::NasButton* iconTextButton(ui::NasIcon icon, const QString& label, std::function<void()> onPressed);

}  // namespace nas

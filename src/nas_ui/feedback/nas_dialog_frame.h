#pragma once

#include "nas_ui/scope/kept_text.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas::ui {

// A window-modal dialog drawn in the theme of the window it opens over. It is never wider or taller than that
// window or its screen, and not narrower than a least width that holds a line of text and two buttons: it takes its
// size and place when shown, again when its content grows, and follows its window when that changes size.
class NasDialogFrame : public QDialog {
    Q_OBJECT
public:
    NasDialogFrame(QWidget* parent, const QString& title);
    // A translated window title, read again when the interface language changes while the dialog is open.
    NasDialogFrame(QWidget* parent, TextSource title);

    // Where a dialog over `parent` may be: the part of the screen its window covers, less a margin, or the screen
    // without a window.
    static QRect roomFor(const QWidget* parent);
    // For a sheet that places itself along an edge of its window: the frame leaves its size and place to it.
    void keepOwnPlacement() { _ownPlacement = true; }
    static constexpr int kLeastWidth = 360;

    // The width for a body that wants `wanted` pixels: less in a narrow window, so that the dialog with its margins
    // fits the window of `context` (down to a least width that still holds a field).
    static int bodyWidthFor(const QWidget* context, int wanted);
    // The same for both sides: less in a small window, so that the dialog with its title and actions fits it.
    static QSize bodySizeFor(const QWidget* context, QSize wanted);

    // The button that Enter presses (Escape closes the dialog): the one given here, or else the dialog's last shown
    // filled button (its main action), or in a titled dialog the last button of its action row. A focused button
    // takes Enter itself; a disabled default button (fields not valid yet) ignores it.
    void setDefaultButton(QAbstractButton* button) { _defaultButton = button; }
    QAbstractButton* defaultButton() const;
    // For a field that acts on Enter itself (a search in a dialog): Enter there is its own and presses no button.
    static void letFieldTakeEnter(QWidget* field);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The last button of the dialog's action row, where it has one.
    virtual QAbstractButton* lastAction() const { return nullptr; }
    // Takes the size its content now asks for (never less than it has) and stays within its room, at once.
    void refit();

private:
    enum class Fit { shown, grown, roomChanged };
    // The same, with `margin` kept free from the window's edges where there is room for it.
    static QRect roomFor(const QWidget* parent, int margin);
    void fitToRoom(Fit fit);
    // A scroll area that only holds the body would take Tab's focus with nothing to show for it: the keyboard goes
    // from field to field and on to the buttons, each with its ring. Also for a body built again while shown.
    void keepScrollAreasOutOfTab();
    QSize wantedSize(int width) const;

    QPointer<QWidget> _window;
    QPointer<QAbstractButton> _defaultButton;
    bool _fitting = false;
    bool _ownPlacement = false;
};

// Opens `dialog` and waits until it closes: its result code, or none when it is gone (its window went away).
// With a code the dialog is still there for the caller to read; a dialog that deletes itself on close is
// deleted once the caller has had it, any other the caller deletes.
QCoro::Task<std::optional<int>> awaitNasDialog(QDialog* dialog);

}  // namespace nas::ui

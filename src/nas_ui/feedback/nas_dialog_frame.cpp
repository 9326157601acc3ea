#include "nas_ui/feedback/nas_dialog_frame.h"

#include "core/signal_or_gone.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QPen>

#include <algorithm>
#include <utility>

namespace nas::ui {

NasDialogFrame::NasDialogFrame(QWidget* parent, const QString& title) : QDialog(parent) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_WindowPropagation);  // the window's theme palette and font reach the dialog
    if (parent) {
        setPalette(nasTheme(parent).palette());
        setFont(parent->font());
    }
}

NasDialogFrame::NasDialogFrame(QWidget* parent, TextSource title) : NasDialogFrame(parent, QString()) {
    keepWindowTitle(this, std::move(title));
}

void NasDialogFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const NasTheme& theme = nasTheme(this);
    painter.fillRect(rect(), theme.dialog.color);
    // The edge sets it apart from what lies below it, in a dialog's colour too.
    painter.setPen(QPen(theme.colors.outlineVariantResolved(), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

namespace {

constexpr const char* kTakesEnter = "nasTakesEnter";

// Shown in `dialog` itself, not in a dialog opened over it (whose parts are its children too).
bool shownIn(const QWidget* widget, const QWidget* dialog) { return widget && widget->window() == dialog && widget->isVisibleTo(dialog); }

}  // namespace

void NasDialogFrame::letFieldTakeEnter(QWidget* field) { field->setProperty(kTakesEnter, true); }

QAbstractButton* NasDialogFrame::defaultButton() const {
    if (_defaultButton && shownIn(_defaultButton, this)) return _defaultButton;
    const QList<NasButton*> buttons = findChildren<NasButton*>();
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it)
        if ((*it)->variant() == NasButton::Variant::filled && shownIn(*it, this)) return *it;
    QAbstractButton* last = lastAction();
    return shownIn(last, this) ? last : nullptr;
}

void NasDialogFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QDialog::keyPressEvent(event);
    event->accept();
    QWidget* focus = focusWidget();
    if (focus && focus->property(kTakesEnter).toBool()) return;
    // A button reached with Tab is the one Enter means.
    auto* focused = qobject_cast<NasButton*>(focus);
    QAbstractButton* button = focused && focused->window() == this ? static_cast<QAbstractButton*>(focused) : defaultButton();
    if (button && button->isEnabled()) button->click();
}

namespace {

// The barrier colour over the whole of a dialog below another while that other is shown, following its size: the one
// above reads as above it, not as one panel with it. It takes no input (the dialog below is blocked by the one above
// anyway) and goes when the dialog above is hidden or gone.
class DialogScrim : public QWidget {
public:
    DialogScrim(QWidget* below, QWidget* above, QColor color) : QWidget(below), _above(above), _color(color) {
        setObjectName(QStringLiteral("dialogScrim"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(below->rect());
        below->installEventFilter(this);
        above->installEventFilter(this);
        connect(above, &QObject::destroyed, this, [this] { delete this; });
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _color); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (watched == parent() && event->type() == QEvent::ChildAdded) raise();
        if (watched == _above && event->type() == QEvent::Hide) {
            setObjectName(QString());  // a dialog that opens over the one below meanwhile dims it anew
            hide();
            deleteLater();
        }
        return false;
    }

private:
    QObject* _above;
    QColor _color;
};

// `dialog` dims the window below it (another dialog or the main window) while it is shown, as the in-window
// confirmations dim theirs: what it blocks reads as blocked.
void coverDialogBelow(QDialog* dialog) {
    QWidget* below = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!below) return;
    for (QObject* child : below->children())
        if (child->objectName() == QLatin1String("dialogScrim")) return;  // already dimmed
    new DialogScrim(below, dialog, nasTheme(dialog).dialog.barrier);
}

}  // namespace

namespace {

constexpr int kWindowMargin = 12;  // kept free between a dialog and its window's edges, where there is room for it
constexpr int kLeastRoomHeight = 240;
constexpr int kBodySideMargins = 48;         // a dialog's own margins on either side of its body
constexpr int kTitleAndActionsHeight = 150;  // the heading, the action row and the margins and spaces around them
constexpr int kLeastBodyWidth = 200;
constexpr int kLeastBodyHeight = 160;

// `inner` moved the least that puts it inside `outer` (its top left edge when it is larger).
QRect clampedInto(QRect inner, const QRect& outer) {
    inner.moveLeft(std::clamp(inner.left(), outer.left(), std::max(outer.left(), outer.right() + 1 - inner.width())));
    inner.moveTop(std::clamp(inner.top(), outer.top(), std::max(outer.top(), outer.bottom() + 1 - inner.height())));
    return inner;
}

// What a body part asked for before the dialog's room first made it smaller (its least and its most size).
constexpr const char* kWishedLeast = "nasDialogWishedLeast";
constexpr const char* kWishedMost = "nasDialogWishedMost";

// Within a scrolled view: its content may be as large as it likes, the view scrolls.
bool scrolled(const QWidget* widget, const QWidget* dialog) {
    for (const QWidget* w = widget; w && w != dialog; w = w->parentWidget()) {
        const QWidget* up = w->parentWidget();
        if (const auto* area = up ? qobject_cast<const QAbstractScrollArea*>(up->parentWidget()) : nullptr; area && area->viewport() == up)
            return true;
    }
    return false;
}

int fitted(int room, int least, int wished) { return wished <= 0 ? wished : std::clamp(room, std::min(least, wished), wished); }

// A least or fixed size given to `part` that is larger than `most` gives way to it, down to `floor`; it is back to
// what it asked for once the room grows again. Returns whether it changed.
bool fitLeastTo(QWidget* part, QSize most, QSize floor) {
    if (!part->property(kWishedLeast).isValid()) {
        if (part->minimumWidth() <= most.width() && part->minimumHeight() <= most.height()) return false;
        part->setProperty(kWishedLeast, part->minimumSize());
        part->setProperty(kWishedMost, part->maximumSize());
    }
    const QSize wishedLeast = part->property(kWishedLeast).toSize(), wishedMost = part->property(kWishedMost).toSize();
    const QSize least(fitted(most.width(), floor.width(), wishedLeast.width()), fitted(most.height(), floor.height(), wishedLeast.height()));
    // A fixed size stays fixed, at the size that fits.
    const QSize largest(wishedMost.width() == wishedLeast.width() ? least.width() : wishedMost.width(),
                        wishedMost.height() == wishedLeast.height() ? least.height() : wishedMost.height());
    if (least == part->minimumSize() && largest == part->maximumSize()) return false;
    part->setMinimumSize(least);
    part->setMaximumSize(largest);
    return true;
}

// A dialog given a least width (a form as wide as the window it opened in) and a body sized for the room its dialog
// had when it opened (a fixed or least size taken from bodySizeFor, a calendar of a fixed width) follow the room the
// window has now: smaller when the window is narrower than they are, and back to what they asked for when it grows
// again. Returns whether any of them changed.
bool fitLeastSizesTo(QWidget* dialog, QSize room) {
    bool changed = fitLeastTo(dialog, room, {NasDialogFrame::kLeastWidth, kLeastRoomHeight});
    const QSize most(room.width() - kBodySideMargins, room.height() - kTitleAndActionsHeight);
    for (QWidget* part : dialog->findChildren<QWidget*>())
        if (!part->isWindow() && !scrolled(part, dialog)) changed = fitLeastTo(part, most, {kLeastBodyWidth, kLeastBodyHeight}) || changed;
    return changed;
}

}  // namespace

QRect NasDialogFrame::roomFor(const QWidget* parent) { return roomFor(parent, kWindowMargin); }

QRect NasDialogFrame::roomFor(const QWidget* parent, int margin) {
    const QWidget* window = parent ? parent->window() : nullptr;
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect room = screen ? screen->availableGeometry() : QRect();
    if (window) {
        // A window not on screen yet has a size but no place of its own.
        const QRect area = window->isVisible() || room.isNull() ? window->geometry() : QRect(room.topLeft(), window->size());
        const QRect over = room.isNull() ? area : room.intersected(area);
        if (!over.isEmpty()) room = over;
    }
    if (room.width() > kLeastWidth + 2 * margin) room.adjust(margin, 0, -margin, 0);
    if (room.height() > kLeastRoomHeight + 2 * margin) room.adjust(0, margin, 0, -margin);
    return room;
}

int NasDialogFrame::bodyWidthFor(const QWidget* context, int wanted) { return bodySizeFor(context, QSize(wanted, 0)).width(); }

QSize NasDialogFrame::bodySizeFor(const QWidget* context, QSize wanted) {
    if (!context || !context->window()) return wanted;
    const QRect room = roomFor(context);
    return {std::clamp(room.width() - kBodySideMargins, std::min(kLeastBodyWidth, wanted.width()), wanted.width()),
            std::clamp(room.height() - kTitleAndActionsHeight, std::min(kLeastBodyHeight, wanted.height()), wanted.height())};
}

void NasDialogFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);  // centres it over its window
    if (event->spontaneous()) return;
    if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr; window != _window) {
        if (_window) _window->removeEventFilter(this);
        _window = window;
        if (window) window->installEventFilter(this);
    }
    fitToRoom(Fit::shown);
    coverDialogBelow(this);
    keepScrollAreasOutOfTab();
}

void NasDialogFrame::keepScrollAreasOutOfTab() {
    for (QScrollArea* area : findChildren<QScrollArea*>()) area->setFocusPolicy(Qt::NoFocus);
}

bool NasDialogFrame::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // The layout has taken its new content by now (it sees the event first): a body that arrived or grew while
    // shown may want more room than the dialog has, or reach past the screen's edge.
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        keepScrollAreasOutOfTab();
        fitToRoom(Fit::grown);
    }
    return handled;
}

bool NasDialogFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize && isVisible()) fitToRoom(Fit::roomChanged);
    return QDialog::eventFilter(watched, event);
}

void NasDialogFrame::refit() {
    if (!isVisible()) return;
    if (QLayout* column = layout()) column->activate();
    fitToRoom(Fit::grown);
}

QSize NasDialogFrame::wantedSize(int width) const {
    const QLayout* column = layout();
    const int height = column && column->hasHeightForWidth() ? column->totalHeightForWidth(width) : sizeHint().height();
    return {width, height};
}

void NasDialogFrame::fitToRoom(Fit fit) {
    if (_fitting || _ownPlacement) return;
    const QScopedValueRollback guard(_fitting, true);
    // The room holds the window's frame too (a title bar and borders where a window manager draws them).
    const QSize frameExtra = frameGeometry().size() - size();
    const QRect room = roomFor(parentWidget()).adjusted(0, 0, -frameExtra.width(), -frameExtra.height());
    if (room.isEmpty()) return;
    if (fitLeastSizesTo(this, room.size()))
        if (QLayout* column = layout()) column->activate();
    // A size given before it was shown is kept; otherwise it asks for what its content wants. Once shown it never
    // shrinks below the size it has (a list that replaces a small spinner would be squeezed into the spinner's
    // size) unless its window gets smaller.
    const bool given = fit == Fit::shown && testAttribute(Qt::WA_Resized);
    const int wanted = given ? width() : fit == Fit::shown ? sizeHint().width() : std::max(width(), sizeHint().width());
    const int w = std::clamp(wanted, std::min(kLeastWidth, room.width()), room.width());
    const int wantedHeight = given ? height() : fit == Fit::shown ? wantedSize(w).height() : std::max(height(), wantedSize(w).height());
    const int h = std::min(wantedHeight, room.height());
    resize(QSize(w, h).expandedTo(minimumSize()));

    const QRect frame = frameGeometry();
    QRect frameRoom = room.adjusted(0, 0, frameExtra.width(), frameExtra.height());
    // Content that cannot be narrower than the room stands on the margins kept around it rather than past an edge.
    if (frame.width() > frameRoom.width() || frame.height() > frameRoom.height()) frameRoom = roomFor(parentWidget(), 0) | frameRoom;
    QRect placed = frame;
    // Shown, and when its window changes size (the dialog follows the window: one opened in a narrow window does not
    // stay at the left edge of the wide one), it stands in the middle; content that grows moves it only as it must.
    if (fit != Fit::grown) placed.moveCenter(frameRoom.center());
    placed = clampedInto(placed, frameRoom);
    move(pos() + placed.topLeft() - frame.topLeft());
}

QCoro::Task<std::optional<int>> awaitNasDialog(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    // The wait resumes after the dialog has closed, not inside its close: a dialog that deletes itself on close
    // stays until then, so that the caller can still read it.
    const bool deletesItself = dialog->testAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Its end, or none when it goes first (with its window).
    QCoro::Task<SignalOutcome<int>> ending = signalOrGone(dialog, &QDialog::finished);
    dialog->open();
    const SignalOutcome<int> code = co_await std::move(ending);
    if (!guard) co_return std::nullopt;  // gone with its window, maybe after it had closed
    if (deletesItself) guard->deleteLater();
    co_return code;
}

}  // namespace nas::ui

#include "moc_nas_dialog_frame.cpp"

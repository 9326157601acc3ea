/*
 * Asks the server for photos similar to a given one, offers them as a grid of thumbnails in a
 * dialog and opens the chosen one in a full-window page. A tapped cell reports its index, which
 * travels as the dialog's result code back to the waiting coroutine and is turned into a photo
 * path there. The preview page puts that picture into a scroll area that handles zooming and
 * dragging. Since the coroutine pauses for the request and again for the dialog, the calling
 * widget is checked after each wait.
 */
#include "features/photo/library/photo_similar_dialog.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_media.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/i18n.h"
#include "nas_media/media_urls.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "shell/full_window_route.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

using nas::t;

// A scroll area whose one picture is as large as the view times the zoom: the wheel zooms (1 to 6 times), a drag
// moves the picture.
class SimilarPreviewZoom : public QScrollArea {
public:
    explicit SimilarPreviewZoom(QWidget* picture) {
        setObjectName(QStringLiteral("previewZoom"));
        setFrameShape(QFrame::NoFrame);
        setAlignment(Qt::AlignCenter);
        setWidget(picture);
        // The picture lies over the viewport and gets the mouse events first, so dragging has to
        // be watched on it rather than on the scroll area.
        picture->installEventFilter(this);
    }
    double zoom() const { return _zoom; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        fit();
    }
    void wheelEvent(QWheelEvent* event) override {
        // The two factors are inverses (1.25 × 0.8 = 1), so a notch up and one down cancel out
        // unless a limit was hit. Eight notches up from 1 give about 5.96, the ninth stops at 6. A
        // purely sideways wheel has y 0 and leaves the zoom alone.
        const double step = event->angleDelta().y() > 0 ? 1.25 : event->angleDelta().y() < 0 ? 0.8 : 1.0;
        _zoom = std::clamp(_zoom * step, 1.0, 6.0);
        fit();
        event->accept();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget()) {
            if (event->type() == QEvent::MouseButtonPress) _dragFrom = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
                // Global positions are used because scrolling shifts the picture under the
                // pointer, which would distort positions relative to it.
                const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                const QPoint moved = at - _dragFrom;
                _dragFrom = at;
                // The picture follows the pointer: a move 10 pixels to the right lowers the
                // horizontal value by 10. The scroll bars clamp at the picture's edges.
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
                verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void fit() {
        // This is the viewport's size as if no scroll bars were shown, so their appearing does not
        // change the picture's size in turn. A view of 800 by 600 at zoom 1.25 gives 1000 by 750.
        const QSize view = maximumViewportSize();
        widget()->resize(int(view.width() * _zoom), int(view.height() * _zoom));
    }

    double _zoom = 1;
    QPoint _dragFrom;
};

// A cell that only takes the tap; the picture inside draws it.
class SimilarDialogCell : public ui::NasPressable {
public:
    using ui::NasPressable::NasPressable;

protected:
    void paintEvent(QPaintEvent*) override {}
};


// The body of the dialog: square cells, at most kMaxCell wide, filling the width in rows.
QWidget* similarCells(const PhotoContext& photos, const std::vector<PhotoAiPhotoRef>& items, QSize size, std::function<void(int)> chosen) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("similarDialogGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedSize(size);
    constexpr int kSpacing = 4;
    // The vertical bar's width is set aside even when no bar shows; with horizontal scrolling off,
    // cells beneath it could not be reached.
    const int usable = size.width() - scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The smallest number of columns that keeps a cell within kMaxCell; the added spacing makes up
    // for the last column having no gap after it. If kMaxCell were 100, a usable width of 500
    // would give 504 / 104, rounded up to 5 columns, and cells of (500 - 16) / 5 = 96.
    const int columns = std::max(1, int(std::ceil(double(usable + kSpacing) / (PhotoSimilarDialog::kMaxCell + kSpacing))));
    const int edge = (usable - (columns - 1) * kSpacing) / columns;
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSpacing);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const MediaUrls media = photos.media();
    for (int i = 0; i < int(items.size()); ++i) {
        auto* cell = new SimilarDialogCell([chosen, i] { chosen(i); });
        cell->setObjectName(QStringLiteral("similarCell:%1").arg(i));
        cell->setFixedSize(edge, edge);
        auto* fill = new QVBoxLayout(cell);
        fill->setContentsMargins(0, 0, 0, 0);
        auto* cover = new ui::NasCoverImage({.url = media.thumbnail(items[size_t(i)].path, 320),
                                             .headers = photos.authHeaders(),
                                             .icon = ui::NasIcon::photoOutline,
                                             .fit = ui::NasCoverImage::Fit::cover,
                                             .cacheWidth = 320,
                                             .radius = 4},
                                            &photos.loader());
        // Lets the press through to the cell beneath, which is what calls chosen.
        cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        fill->addWidget(cover);
        // Fills row by row: with 5 columns, index 7 lands in row 1, column 2.
        grid->addWidget(cell, i / columns, i % columns);
    }
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

// The photo context and id are taken by value because they are used after the coroutine has been
// suspended.
QCoro::Task<void> PhotoSimilarDialog::show(QWidget* context, PhotoContext photos, QString photoId) {
    QPointer<QWidget> guard(context);
    std::shared_ptr<const ApiClient> client = photos.session->clientPtr();
    PhotoAiPhotoRefList answer;
    try {
        answer = co_await client->photoSimilar(photoId, kLimit);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (guard) ui::NasSnack::show(guard, LiveText(failure), true);
        co_return;
    }
    if (!guard) co_return;
    if (answer.items.empty()) {
        ui::NasSnack::show(guard, ui::translated("photo.similar.empty"));
        co_return;
    }
    // Holds the limit even if the server sends more than was asked for.
    if (answer.items.size() > size_t(kLimit)) answer.items.resize(size_t(kLimit));
    auto* dialog = new ui::NasTitledDialog(ui::translated("photo.similar.title"), guard);
    dialog->setObjectName(QStringLiteral("similarDialog"));
    // A narrow window gets a smaller grid rather than a dialog past its edges.
    const QWidget* window = guard->window();
    // A window of 600 by 500 allows at most 504 by 300. Neither side's window allowance drops
    // below 200, so a 250 wide window still counts as 200 rather than 154.
    const QSize size(std::min(kWidth, std::max(200, window->width() - 96)), std::min(kHeight, std::max(200, window->height() - 200)));
    QPointer<ui::NasTitledDialog> open(dialog);
    dialog->setBody(similarCells(photos, answer.items, size, [open](int index) {
        // Shifted by one because rejecting a dialog gives code 0, which would otherwise look like
        // the first cell.
        if (open) open->done(index + 1);
    }));
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.close"));
    close->setObjectName(QStringLiteral("similarDialogClose"));
    dialog->actions()->addWidget(close);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Closing without a choice ends here. Otherwise the shift is undone below, so code 3 opens
    // items[2].
    if (!guard || !code || *code < 1 || *code > int(answer.items.size())) co_return;
    openFullWindowPage(guard, new PhotoPathPreviewPage(photos, answer.items[size_t(*code - 1)].path));
}

PhotoPathPreviewPage::PhotoPathPreviewPage(const PhotoContext& photos, const QString& path, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photoPathPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 16, 6);
    auto* back = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 36, .iconSize = 20, .radius = 18}, QString(),
                                                       [this] { FullWindowRoute::closeRouteOf(this); }),
                                 ui::translated("common.back"));
    back->setObjectName(QStringLiteral("previewBack"));
    bar->addWidget(back);
    ui::NasElidedLabel* title = ui::makeLabel(photoFileName(path), 17, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("previewTitle"));
    bar->addWidget(title, 1);
    column->addLayout(bar);
    // Loads the file itself rather than the grid's thumbnail, as it may be enlarged up to six
    // times.
    auto* picture = new ui::NasCoverImage({.url = photos.media().file(path),
                                           .headers = photos.authHeaders(),
                                           .icon = ui::NasIcon::brokenImage,
                                           .fit = ui::NasCoverImage::Fit::contain,
                                           .cacheWidth = 2000,
                                           .radius = 4},
                                          &photos.loader());
    picture->setObjectName(QStringLiteral("previewPicture"));
    // The zoom area takes ownership of the picture and, with the stretch, all height below the
    // bar.
    column->addWidget(new SimilarPreviewZoom(picture), 1);
}

}  // namespace nas

#include "moc_photo_similar_dialog.cpp"

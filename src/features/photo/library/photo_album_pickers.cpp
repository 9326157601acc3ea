/*
 * Builds two dialogs that offer people or scene tags as a grid of picture tiles and return the one
 * tapped. Both entry points filter or order their list first, then pass it with a tile builder to
 * one coroutine template, which lays out the dialog, waits for it to close and returns an item. A
 * tap carries just an index: the handler stores it in a shared integer and accepts the dialog, and
 * the resumed coroutine looks the item up again. The list must therefore keep its order from the
 * building of the tiles until the dialog closes.
 */
#include "features/photo/library/photo_album_pickers.h"

#include "core/api_session.h"
#include "features/photo/library/photo_hover_pressable.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_media/media_urls.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QScrollArea>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace nas {
namespace {

using nas::t;

// The picture over the name and the photo count.
QWidget* pickTile(QWidget* picture, const QString& name, qint64 count, QSize size, std::function<void()> onTap) {
    auto* tile = new PhotoHoverPressable(std::move(onTap), 8);
    tile->setFixedSize(size);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    // The picture lies on top of the tile and would take the press itself; letting mouse events
    // through makes a tap on the picture count as a tap on the tile.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stretch of 1 gives the picture the height the two labels leave over.
    column->addWidget(picture, 1, Qt::AlignHCenter);
    auto* label = ui::makeLabel(name, 12, QFont::Normal, ui::NasTextColor::onSurface());
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    auto* photos = ui::makeLabel(countedText(QStringLiteral("photo.album.photoCount"), count, QStringLiteral("n")), 10, QFont::Normal,
                                 ui::NasTextColor::secondary());
    photos->setAlignment(Qt::AlignHCenter);
    column->addWidget(photos);
    return tile;
}

// Shows a titled grid of tiles with a cancel action; `chosen` is the index of the tapped tile.
template <class Item>
QCoro::Task<std::optional<Item>> pickFrom(QWidget* context, const char* titleKey, const char* emptyKey, QSize area, std::vector<Item> items,
                                          std::function<QWidget*(const Item&, int index, std::function<void()> onTap)> tileOf) {
    auto* dialog = new ui::NasTitledDialog(t(titleKey), context);
    // The caller's area is a wish: bodySizeFor may answer with another size for this context, and
    // the box is fixed to that answer.
    area = ui::NasTitledDialog::bodySizeFor(context, area);
    auto* box = new QWidget;
    box->setFixedSize(area);
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    // Shared with the tap handlers, so the integer lives as long as the last of them, whichever of
    // coroutine and tiles goes first. The value -1 stands for no tap and is tested after the wait.
    auto chosen = std::make_shared<int>(-1);
    if (items.empty()) {
        auto* none = ui::makeLabel(t(emptyKey), 13, QFont::Normal, ui::NasTextColor::secondary());
        none->setObjectName(QStringLiteral("pickEmpty"));
        none->setAlignment(Qt::AlignCenter);
        outer->addWidget(none, 1);
    } else {
        // The tiles flow in rows as wide as the dialog is now: one narrowed with its window shows every tile still.
        auto* grid = new QWidget;
        auto* layout = new ui::NasFlowLayout(8, grid);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < int(items.size()); ++i) {
            // Turns null once the dialog is destroyed, so a late tap stores its index and touches
            // nothing else.
            QPointer<ui::NasTitledDialog> owner(dialog);
            QWidget* tile = tileOf(items[std::size_t(i)], i, [owner, chosen, i] {
                *chosen = i;
                // The index has to be stored before this call, because accepting ends the wait
                // below and the code after it reads the index.
                if (owner) owner->accept();
            });
            layout->addWidget(tile);
        }
        outer->addWidget(photoScroll(grid), 1);
    }
    dialog->setBody(box);
    // Rejecting gives a code other than Accepted, so the caller gets an empty result even if an
    // index had been stored.
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("pickCancel"));
    dialog->actions()->addWidget(cancel);
    // The coroutine is suspended here while the dialog is open. The items were taken by value and
    // live in the coroutine frame, so they are still there on resuming; the two text keys are not
    // read after this point.
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Three cases end without a pick: the wait gave no code, the dialog closed other than by
    // accepting, or it was accepted with no tile tapped. The last check also keeps -1 from being
    // used as an index below.
    if (!code || *code != QDialog::Accepted || *chosen < 0) co_return std::nullopt;
    co_return items[std::size_t(*chosen)];
}

}  // namespace

std::vector<PhotoFaceClusterItem> photoFacePicks(std::vector<PhotoFaceClusterItem> clusters) {
    // A name made of spaces counts as blank. The clusters left have both a name and a cover id, so
    // the value_or fallbacks in the face tiles do not come into play.
    std::erase_if(clusters, [](const PhotoFaceClusterItem& c) { return !c.name || c.name->trimmed().isEmpty() || !c.coverFaceId; });
    // Stable, so clusters of equal size keep the order they came in: sizes 3, 9, 3 become 9
    // followed by the two 3s as they stood.
    std::stable_sort(clusters.begin(), clusters.end(), [](const auto& a, const auto& b) { return a.size > b.size; });
    return clusters;
}

std::vector<PhotoSceneTagSummaryItem> photoScenePicks(std::vector<PhotoSceneTagSummaryItem> tags) {
    // Sorting has to come before the cut below, which drops whatever stands last.
    std::stable_sort(tags.begin(), tags.end(), [](const auto& a, const auto& b) { return a.count > b.count; });
    // The size test matters because resize also grows a vector: without it, 12 tags would be
    // padded with 18 default items, and these would show as tiles.
    if (tags.size() > 30) tags.resize(30);
    return tags;
}

QString photoFaceImageUrl(const QString& base, const QString& faceId, int size) {
    // The id is encoded so that a character such as & in it cannot end the parameter early. The
    // path starts with a slash, so a base ending in one would give two.
    return base + QStringLiteral("/api/v1/photo/face/image?id=") + encodeUriComponent(faceId) + QStringLiteral("&size=") + QString::number(size);
}

QCoro::Task<std::optional<PhotoFaceClusterItem>> showFacePickDialog(QWidget* context, PhotoContext photos, std::vector<PhotoFaceClusterItem> clusters) {
    const QString base = photos.session->baseUrl();
    const QMap<QString, QString> headers = photos.authHeaders();
    // The tile builder keeps copies of the base address and headers but a bare pointer to the
    // loader, which must outlive the pictures that use it.
    ui::NasImageLoader* loader = &photos.loader();
    std::function<QWidget*(const PhotoFaceClusterItem&, int, std::function<void()>)> tileOf = [base, headers, loader](const PhotoFaceClusterItem& c, int index,
                                                                                                            std::function<void()> onTap) -> QWidget* {
        // The address asks for the default size of 200, the same as the cache width. A radius of
        // 40 is half the 80 pixel side, so the face appears as a circle.
        auto* face = new ui::NasCoverImage({.url = photoFaceImageUrl(base, c.coverFaceId.value_or(QString())), .headers = headers, .icon = ui::NasIcon::person,
                                            .cacheWidth = 200, .radius = 40},
                                           loader);
        face->setFixedSize(80, 80);
        QWidget* tile = pickTile(face, c.name.value_or(QString()).trimmed(), c.size, QSize(104, 128), std::move(onTap));
        // The index is the position in the filtered and sorted list, not in the one the caller
        // passed.
        tile->setObjectName(QStringLiteral("pickFace:%1").arg(index));
        return tile;
    };
    // Built before the co_await: GCC 12 destroys a temporary inside one twice.
    std::vector<PhotoFaceClusterItem> picks = photoFacePicks(std::move(clusters));
    // If the filter left nobody, the dialog still opens and shows the second text in place of a
    // grid.
    co_return co_await pickFrom<PhotoFaceClusterItem>(context, "photo.album.pickFace", "photo.album.noNamedFace", QSize(560, 420),
                                                      std::move(picks), tileOf);
}

QCoro::Task<std::optional<PhotoSceneTagSummaryItem>> showScenePickDialog(QWidget* context, PhotoContext photos, std::vector<PhotoSceneTagSummaryItem> tags) {
    const MediaUrls media = photos.media();
    const QMap<QString, QString> headers = photos.authHeaders();
    ui::NasImageLoader* loader = &photos.loader();
    std::function<QWidget*(const PhotoSceneTagSummaryItem&, int, std::function<void()>)> tileOf = [media, headers, loader](const PhotoSceneTagSummaryItem& s, int index,
                                                                                                                 std::function<void()> onTap) -> QWidget* {
        QWidget* picture = nullptr;
        // A missing path and an empty one are treated alike: the tile gets a plain icon and no
        // thumbnail is requested.
        if (s.coverPath && !s.coverPath->isEmpty())
            picture = new ui::NasCoverImage({.url = media.thumbnail(*s.coverPath, 256), .headers = headers, .icon = ui::NasIcon::brokenImage, .cacheWidth = 256, .radius = 8},
                                              loader);
        else
            picture = new PhotoIcon(ui::NasIcon::image, 40);
        // Icon and thumbnail get the same size so the tiles line up. In a tile 150 high, margins
        // take 8, gaps 4 and the picture 96, which leaves 42 for the two labels.
        picture->setFixedSize(112, 96);
        QWidget* tile = pickTile(picture, s.label, s.count, QSize(128, 150), std::move(onTap));
        tile->setObjectName(QStringLiteral("pickScene:%1").arg(index));
        return tile;
    };
    // A named local for the same reason as in the face dialog: no temporary list inside the
    // co_await.
    std::vector<PhotoSceneTagSummaryItem> picks = photoScenePicks(std::move(tags));
    co_return co_await pickFrom<PhotoSceneTagSummaryItem>(context, "photo.album.pickScene", "photo.album.noScene", QSize(600, 440),
                                                          std::move(picks), tileOf);
}

}  // namespace nas

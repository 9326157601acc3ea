/*
 * Offers the user's collections in a dialog and adds items to the one tapped, and separately draws
 * an item's flags as a row of small tags. The dialog coroutine first fetches the list, then builds
 * one card per collection and waits until the dialog closes. A tap closes the dialog and starts
 * the add as a detached task, so that task carries copies of all it needs. The tag row measures
 * and paints with the same font and the same margins, which keeps its size hint and its drawing in
 * step.
 */
#include "features/video/collections/video_collection_picker.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/video/cards/video_card_facts.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_collections.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Adds the ids to the collection and tells how it went on `host`, which outlives the dialog.
QCoro::Task<void> addToCollection(QPointer<ui::NasSnackHost> host, std::shared_ptr<const ApiClient> client, QString collectionId,
                                  QStringList itemIds) {
    VideoCollectionItemsBody body;
    body.id = collectionId;
    body.itemIds.assign(itemIds.begin(), itemIds.end());
    body.action = QStringLiteral("add");
    // Both outcomes end in a message, so a failed request does not leave this detached task as an
    // exception.
    try {
        QCoro::Task<VideoCollectionItemsResponse> adding = client->videoCollectionItemsSet(body);
        co_await std::move(adding);
        // The count is the number of ids sent, not a figure from the server's answer.
        ui::NasSnack::showOn(host, ui::translated(QStringLiteral("video.collection.added"), {{QStringLiteral("count"), QString::number(itemIds.size())}}));
    } catch (const std::exception&) {
        ui::NasSnack::showOn(host, LiveText(std::current_exception()), {.error = true});
    }
}

// Builds the content of one card: icon, name and item count. The icon is painted into a pixmap
// with the colours passed in, so it keeps them for as long as the row exists.
QWidget* collectionRow(const VideoCollection& collection, const ui::NasColorScheme& colors) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(12);
    auto* icon = new QLabel;
    QPixmap glyph(20, 20);
    // A new pixmap has undefined content, so it is cleared before the icon is painted on it.
    glyph.fill(Qt::transparent);
    {
        // The painter has its own scope so that it has finished with the pixmap before the label
        // takes it.
        QPainter painter(&glyph);
        ui::paintIcon(painter, ui::NasIcon::collectionsBookmark, QRectF(0, 0, 20, 20), colors.onSurfaceVariantOrOnSurface());
    }
    icon->setPixmap(glyph);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(ui::makeLabel(collection.name, 14, QFont::Normal, ui::NasTextColor::onSurface()));
    texts->addWidget(ui::makeLabel(countedText(QStringLiteral("video.collection.itemsCount"), collection.items),
                                   12, QFont::Normal, ui::NasTextColor::secondary()));
    line->addLayout(texts, 1);
    return row;
}

}  // namespace

QCoro::Task<void> showAddToCollectionDialog(QWidget* context, ApiSession& session, QStringList itemIds) {
    if (itemIds.isEmpty()) co_return;
    // The caller's widget may be destroyed while the list is fetched; it is checked before the
    // error message and before the dialog is built on it.
    QPointer<QWidget> guard(context);
    // Messages go to the window of the caller, taken now: the dialog is gone when the add answers.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(context);
    const std::shared_ptr<const ApiClient> client = session.clientPtr();
    std::vector<VideoCollection> collections;
    try {
        QCoro::Task<VideoCollectionListResponse> listing = client->videoCollectionList();
        collections = (co_await std::move(listing)).items;
    } catch (const std::exception&) {
        if (guard) ui::NasSnack::showOn(host, LiveText(std::current_exception()), {.error = true});
        co_return;
    }
    if (!guard) co_return;

    auto* dialog = new ui::NasTitledDialog(t("video.collection.addTo"), guard);
    dialog->setObjectName(QStringLiteral("videoCollectionPicker"));
    auto* body = new QWidget;
    body->setFixedWidth(ui::NasTitledDialog::bodyWidthFor(guard, 420));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With no collections the dialog still opens, with a line of text in place of the cards.
    if (collections.empty()) {
        auto* empty = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.collection.empty"));
        empty->setObjectName(QStringLiteral("collectionPickerEmpty"));
        column->addWidget(empty);
    }
    QPointer<ui::NasTitledDialog> shown(dialog);
    const ui::NasColorScheme& colors = ui::nasTheme(guard).colors;
    for (const VideoCollection& collection : collections) {
        // The dialog is closed first and the add started after it. The id, the item ids, the
        // client and the message host are captured by value because the request can outlast the
        // dialog and this coroutine.
        auto* card = new ui::NasCard(collectionRow(collection, colors), [shown, host, client, id = collection.id, itemIds] {
            if (shown) shown->accept();
            runDetached(addToCollection(host, client, id, itemIds));
        }, {0, 0, 0, 0});
        card->setObjectName(QStringLiteral("pickCollection:") + collection.id);
        column->addWidget(card);
    }
    dialog->setBody(body);
    // The button belongs to the dialog's own action row, so the dialog exists whenever it is
    // clicked.
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.close"));
    close->setObjectName(QStringLiteral("collectionPickerClose"));
    dialog->actions()->addWidget(close);
    // Ends on a tap as well as on the close button. The result is not needed, since a tapped card
    // has already started its add.
    QCoro::Task<std::optional<int>> waiting = ui::awaitNasDialog(dialog);
    co_await std::move(waiting);
}

// The flags are taken once from the item; a change of the item later needs a new row. Mouse events
// pass through to the widget below, so the tags do not block a click there.
MediaFlagsRow::MediaFlagsRow(const VideoItem& item, QWidget* parent) : QWidget(parent), _flags(videoFlagsOf(item)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_flags.isEmpty()) hide();
}

QFont MediaFlagsRow::tagFont() const {
    QFont font = this->font();
    font.setPixelSize(9);
    font.setBold(true);
    return font;
}

QSize MediaFlagsRow::sizeHint() const {
    // Without this return the gap sum below would start at -4 for an empty list.
    if (_flags.isEmpty()) return {0, 0};
    const QFontMetricsF metrics(tagFont());
    // One gap of 4 between neighbours and 10 of padding per tag: texts 12 and 27 wide give 4 + 22
    // + 37 = 63. The result is rounded up so that the last tag is not cut.
    double width = 4.0 * double(_flags.size() - 1);
    for (const QString& flag : _flags) width += metrics.horizontalAdvance(flag) + 10;
    return {int(std::ceil(width)), int(std::ceil(metrics.height() + 4))};
}

void MediaFlagsRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(tagFont());
    const QColor primary = ui::nasTheme(this).colors.primary;
    QColor tint = primary;
    tint.setAlphaF(0.14f);
    const QFontMetricsF metrics(tagFont());
    double x = 0;
    for (const QString& flag : _flags) {
        // The 10 and 4 added here, and the gap of 4 after each box, are the ones sizeHint()
        // counts; change them in both places.
        const QRectF box(x, 0, metrics.horizontalAdvance(flag) + 10, metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(box, 5, 5);
        // The fill above is drawn without a pen to avoid an outline, so the pen has to be set
        // again for the text of every tag.
        painter.setPen(primary);
        painter.drawText(box, Qt::AlignCenter, flag);
        x = box.right() + 4;
    }
}

}  // namespace nas

#include "moc_video_collection_picker.cpp"

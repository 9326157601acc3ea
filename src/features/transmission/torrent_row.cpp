/*
 * Builds one list row as a snapshot of a torrent and reports clicks through callbacks. Nothing
 * here changes the row after construction: a click calls into `actions_`, and the owner makes a
 * new row to show the new state. The check box and the free area of the row lead to the same
 * toggle, while the two buttons run callbacks of their own. The selection is painted by the row
 * itself, beneath its child widgets.
 */
#include "features/transmission/torrent_row.h"

#include "features/transmission/torrent_addresses.h"
#include "features/transmission/torrent_texts.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nas {
namespace {

// Of the 92 pixels the thumbnail takes 44 and the gap beside it 6, which leaves at most 42 for the
// check box. The fixed width makes the titles of all rows start at the same place.
constexpr int kLeadingWidth = 92;
constexpr QSize kThumb(44, 62);

// A 3-pixel bar filled to a fraction.
class ThinProgress : public QWidget {
public:
    explicit ThinProgress(double fraction) : fraction_(fraction) { setFixedHeight(3); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), 1.5, 1.5);
        painter.fillPath(track, colors.surfaceContainerHighestOrSurface());
        QPainterPath done;
        // At a width of 200 and a fraction of 0.25 the filled part is 50 pixels wide. The fraction
        // is not clamped here, so callers pass one within 0..1.
        done.addRoundedRect(QRectF(0, 0, width() * fraction_, height()), 1.5, 1.5);
        painter.fillPath(done, colors.primary);
    }

private:
    double fraction_;
};

ui::NasIconButton* smallButton(ui::NasIcon icon, const QString& tooltip, const QString& name, std::function<void()> onPressed) {
    auto* button = new ui::NasIconButton(icon, {.box = 30, .iconSize = 18, .radius = 8}, tooltip, std::move(onPressed));
    button->setObjectName(name);
    return button;
}

}  // namespace

// `selected_` and `actions_` are set before the body runs, because the builders called from it
// read the one and hand out the other.
TorrentRow::TorrentRow(const TorrentItem& torrent, TorrentSection section, bool selected, const Context& context, Actions actions,
                       QWidget* parent)
    : QWidget(parent), selected_(selected), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("torrentRow:") + torrent.hash);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(12);
    row->addWidget(buildLeading(torrent, context));
    row->addWidget(buildText(torrent, section), 1);
    // The button follows the raw status, not the section: 0 offers start, any other status offers
    // pause.
    const bool paused = torrent.status == 0;
    row->addWidget(smallButton(paused ? ui::NasIcon::playArrow : ui::NasIcon::pause,
                               nas::tr(QLatin1String(paused ? "transmission.batchStart" : "transmission.batchPause")),
                               QStringLiteral("torrentPlayPause:") + torrent.hash, actions_.playOrPause));
    row->addWidget(smallButton(ui::NasIcon::deleteIcon, nas::tr(QStringLiteral("transmission.batchRemove")),
                               QStringLiteral("torrentRemove:") + torrent.hash, actions_.remove));
}

QWidget* TorrentRow::buildLeading(const TorrentItem& torrent, const Context& context) {
    auto* leading = new QWidget;
    leading->setFixedWidth(kLeadingWidth);
    auto* layout = new QHBoxLayout(leading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    check_ = ui::makeNasCheckBox(QString());
    check_->setObjectName(QStringLiteral("torrentCheck:") + torrent.hash);
    check_->setChecked(selected_);
    // `clicked` fires for the user's clicks but not for `setChecked`, so setting the initial state
    // above cannot toggle the selection back.
    connect(check_, &QCheckBox::clicked, this, [this] { actions_.toggleSelected(); });
    layout->addWidget(check_);
    QWidget* thumb = nullptr;
    if (!torrent.posterPath.isEmpty()) {
        thumb = new ui::NasCoverImage({.url = torrentPosterUrl(context.baseUrl, torrent.posterPath),
                                       .icon = ui::NasIcon::movie,
                                       .cacheWidth = 120,
                                       .radius = 4},
                                      context.loader);
        thumb->setObjectName(QStringLiteral("torrentPoster"));
    } else {
        thumb = new ui::NasIconView(ui::NasIcon::movie, 24, ui::NasTextColor::secondary());
        thumb->setObjectName(QStringLiteral("torrentFilm"));
    }
    // Poster and placeholder get the same size, so a row without a poster keeps the layout of the
    // others.
    thumb->setFixedSize(kThumb);
    layout->addWidget(thumb);
    layout->addStretch(1);
    return leading;
}

QWidget* TorrentRow::buildText(const TorrentItem& torrent, TorrentSection section) {
    auto* text = new QWidget;
    auto* column = new QVBoxLayout(text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addStretch(1);
    auto* title = ui::makeLabel(torrent.title, 14, QFont::Medium, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("torrentTitle"));
    column->addWidget(title);
    // An error takes the place of the status figures. The progress bar below depends on the
    // section alone, so a failed download still shows how far it came.
    const bool failed = !torrent.error.isEmpty();
    const QString line = failed ? torrentErrorText(torrent.error) : torrentStatusLine(torrent, section);
    auto* status = ui::makeLabel(line, 12, QFont::Normal,
                                 failed ? ui::NasTextColor::danger() : ui::NasTextColor::secondary());
    status->setObjectName(QStringLiteral("torrentStatus"));
    status->setWrapping(true);  // a narrow window shows the figures on two lines rather than cut
    status_ = status;
    column->addWidget(status);
    if (section == TorrentSection::downloading) column->addWidget(new ThinProgress(torrent.shownFraction()));
    column->addStretch(1);
    return text;
}

// The cast is unchecked: `status_` is declared as a plain widget but is set to the label made in
// `buildText`, and must stay a QLabel for this to hold.
QString TorrentRow::statusText() const { return static_cast<QLabel*>(status_)->text(); }

// Taking the press makes the release come here, where a click toggles the selection.
void TorrentRow::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TorrentRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the row before the release does nothing, which lets the user
    // back out. The row is still used after the callback, so the callback must not delete it at
    // once.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) actions_.toggleSelected();
    QWidget::mouseReleaseEvent(event);
}

void TorrentRow::paintEvent(QPaintEvent*) {
    if (!selected_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor highlight = ui::nasTheme(this).colors.primary;
    // At 12 percent opacity the theme colour tints the row and the text on it stays readable.
    highlight.setAlphaF(0.12);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(box, highlight);
}

}  // namespace nas

#include "moc_torrent_row.cpp"

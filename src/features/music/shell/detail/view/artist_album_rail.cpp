/*
 * Builds a titled strip of clickable album cards that scrolls sideways. The constructor does all
 * the work once: it makes a card per album, puts cover, name and subtitle in it, and hands the
 * strip to a scroll area. A click travels from the card through one shared callback, which
 * receives that card's own copy of the album. With no albums the widget stays an empty, hidden
 * shell of height 0.
 */
#include "features/music/shell/detail/view/artist_album_rail.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/view/music_detail_cover.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas::music {

namespace {

// A card that reacts to clicks and shows a light wash under the pointer, 12 rounded.
class AlbumCard final : public ui::NasPressable {
public:
    using ui::NasPressable::NasPressable;

protected:
    void paintEvent(QPaintEvent*) override {
        if (hoverValue() <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The wash follows the hover value: 0.05 opacity at a value of 1, 0.025 halfway, and
        // nothing is drawn at 0.
        painter.setBrush(ui::withOpacity(ui::nasTheme(this).colors.onSurface, 0.05 * hoverValue()));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

}  // namespace

// The year is trimmed before the test, so one made of spaces counts as missing and leaves no stray
// dot before the count.
QString artistAlbumSubtitle(const ArtistAlbumItem& album) {
    const QString count = countText("music_song_count", album.trackCount);
    const QString shownYear = album.year.trimmed();
    return shownYear.isEmpty() ? count : shownYear + QStringLiteral(" · ") + count;
}

ArtistAlbumRail::ArtistAlbumRail(std::vector<ArtistAlbumItem> albums, std::function<void(const ArtistAlbumItem&)> onTap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("artistAlbumRail"));
    // Returning here leaves row() null and cards() empty, so callers have to check before using
    // the scroll area.
    if (albums.empty()) {
        setVisible(false);
        setFixedHeight(0);
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = ui::kept(ui::makeLabel(QString(), 14, QFont::Bold, ui::NasTextColor::onSurface()), textOf("music_detail_owned_albums"));
    heading->setContentsMargins(16, 12, 16, 10);
    column->addWidget(heading);

    auto* strip = new QWidget;
    auto* cards = new QHBoxLayout(strip);
    cards->setContentsMargins(16, 0, 16, 0);
    cards->setSpacing(14);
    // The cards share one callback object, while the album is captured by value because the vector
    // ends with the constructor.
    auto shared = std::make_shared<std::function<void(const ArtistAlbumItem&)>>(std::move(onTap));
    for (const ArtistAlbumItem& album : albums) {
        auto* card = new AlbumCard([shared, album] {
            if (*shared) (*shared)(album);
        });
        card->setObjectName(QStringLiteral("artistAlbumCard"));
        card->setFixedWidth(kCardWidth);
        card->setCursor(Qt::PointingHandCursor);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        auto* cover = new MusicDetailCover(album.coverPath, kCardWidth, 12, false);
        // MusicDetailCover opens a preview on a left click; letting the mouse through makes a
        // click on the picture reach the card and report the album instead.
        cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(cover);
        inner->addSpacing(8);
        inner->addWidget(ui::makeLabel(album.name.trimmed(), 13, QFont::DemiBold, ui::NasTextColor::onSurface()));
        inner->addWidget(ui::makeLabel(artistAlbumSubtitle(album), 12, QFont::Normal, ui::NasTextColor::secondary()));
        inner->addStretch(1);
        cards->addWidget(card);
        _cards.push_back(card);
    }
    // Takes up the spare width, so that a few cards stay together at the left.
    cards->addStretch(1);
    _row = new QScrollArea;
    _row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _row->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Of the 186 in kRowHeight the cover takes 132 and the gap below it 8, which leaves 46 for the
    // two text lines.
    _row->setFixedHeight(kRowHeight + 12);
    // The page's backdrop shows through (a scroll area fills behind its content unless told otherwise).
    ui::makeTransparentScroll(_row, strip);
    column->addWidget(_row);
}

}  // namespace nas::music

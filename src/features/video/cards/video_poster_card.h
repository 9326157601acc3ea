#pragma once

// The poster card of every video page: the art (poster 2:3, fan art 3:2, pictures 4:3) with its badges, pills,
// watch progress and selection state, and the title and summary line under it. The painting is shared: the card
// widget paints itself with it, and the virtualised grids paint their cells with it.

#include "features/video/cards/video_poster_marks.h"
#include "nas_core/api/models/video_items.h"
#include "nas_ui/images/picture_cut.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace nas {

class ApiSession;

namespace ui {
struct NasColorScheme;
class NasImageLoader;
class NasImageTicket;
}  // namespace ui

struct VideoPosterCardInputs {
    bool fanart = false;              // landscape fan art instead of the poster
    std::optional<double> progress;   // watch progress 0..1
    bool hasMore = false;             // a "more" button (hidden while selecting)
    bool selected = false;
    bool selectMode = false;
    // The art passed to the paint is already fitted to the art area at the display's pixel ratio with its corners
    // rounded (cut off the UI thread): it is copied as it is.
    bool artCut = false;
};

// Where the parts of a card lie inside its rectangle.
struct VideoPosterCardLayout {
    QRectF art;
    QRectF title;
    QRectF meta;
    std::optional<QRectF> badge;     // the watched badge
    std::optional<QRectF> more;      // the "more" button
    std::optional<QRectF> heart;     // the favourite mark, below the watched badge
    std::optional<QRectF> cornerRow; // the chips and flags of the top right corner
    std::vector<QRectF> cornerBoxes; // each of them
    QStringList cornerFlags;         // the flags shown there ("DV", "Atmos")
    std::optional<QRectF> rankPill;  // the pill whose tooltip tells the three ranks
    std::vector<VideoPosterPill> pills;
};

// Height of the two text lines under the art.
inline constexpr double kVideoPosterCaption = 36;
// Radius of the art's corners.
inline constexpr double kVideoPosterCorner = 4;

// The art area of a card filling `rect`.
QRectF videoPosterArtRect(const QRectF& rect);

// Width over height of the art area.
double videoPosterArtAspect(const VideoItem& item, bool fanart);
// The card's height at `width` when nothing bounds it: the art at its aspect plus the text lines.
double videoPosterCardHeight(const VideoItem& item, bool fanart, double width);
// The art address and decode width of a card `width` wide.
QString videoPosterCardArtUrl(const QString& baseUrl, const VideoItem& item, bool fanart, double width);
int videoPosterCardDecodeWidth(double width);

// Lays out a card filling `rect`: the art takes what the text lines leave.
VideoPosterCardLayout layoutVideoPosterCard(const QRectF& rect, const VideoItem& item, const VideoPosterCardInputs& inputs,
                                            const QFont& base);
// Paints a card into `rect`; `art` null or null image: the placeholder (the title's first letter, else an icon).
void paintVideoPosterCard(QPainter& painter, const QRectF& rect, const VideoItem& item, const VideoPosterCardInputs& inputs,
                          const QImage* art, bool hovered, const ui::NasColorScheme& colors, const QFont& base);

// A poster card as a widget of its own: one tap target, the "more" button runs `onMore`.
class VideoPosterCard : public QWidget {
    Q_OBJECT
public:
    VideoPosterCard(ApiSession& session, VideoItem item, double width, VideoPosterCardInputs inputs, std::function<void()> onTap,
                    std::function<void()> onMore = {}, ui::NasImageLoader* loader = nullptr, QWidget* parent = nullptr);
    ~VideoPosterCard() override;

    const VideoItem& item() const { return _item; }
    const VideoPosterCardInputs& inputs() const { return _inputs; }
    // The art address the card asked for.
    const QString& artUrl() const { return _artUrl; }
    // Whether the art has come and is ready to show at the card's size.
    bool hasArt() const;
    VideoPosterCardLayout cardLayout() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    VideoItem _item;
    VideoPosterCardInputs _inputs;
    std::function<void()> _onTap;
    std::function<void()> _onMore;
    double _width;
    QString _artUrl;
    ui::PictureCut _art;
    std::shared_ptr<ui::NasImageTicket> _ticket;
};

// A wide card of fan art with the title, the summary line and the overview over a dark foot; the caller sets its
// height. One tap target; the round button at the top right runs `onMore`.
class VideoHeroCard : public QWidget {
    Q_OBJECT
public:
    VideoHeroCard(ApiSession& session, VideoItem item, double width, std::function<void()> onTap, std::function<void()> onMore,
                  ui::NasImageLoader* loader = nullptr, QWidget* parent = nullptr);
    ~VideoHeroCard() override;

    const VideoItem& item() const { return _item; }
    const QString& artUrl() const { return _artUrl; }
    QRectF moreButtonRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VideoItem _item;
    std::function<void()> _onTap;
    std::function<void()> _onMore;
    QString _artUrl;
    ui::PictureCut _art;
    std::shared_ptr<ui::NasImageTicket> _ticket;
};

}  // namespace nas

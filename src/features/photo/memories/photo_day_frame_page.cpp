/*
 * Shows recent days as a grid of cards, one photo for each, with a dropdown for how many days to
 * look back. setDays() stores the span and calls reload(), which fetches the frames into _frames;
 * rebuild() then shows the loading state, the error or the page from body(). A change of language
 * calls rebuild() alone, so the texts are made anew from the frames already held, without a
 * request.
 */
#include "features/photo/memories/photo_day_frame_page.h"

#include "core/api_session.h"
#include "features/photo/memories/photo_columns_box.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"

#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

// One day's frame: the photo with a dark band of date and count along its bottom, the caption below.
class DayFrameCard : public QWidget {
public:
    DayFrameCard(const PhotoContext& context, const PhotoDayFrame& frame) {
        setObjectName(QStringLiteral("dayFrame:") + frame.date);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(6);
        // The photo has square corners of its own, because the mask set in resizeEvent() rounds
        // the card as a whole.
        auto* photo = new ui::NasCoverImage({.url = _thumb(context, frame.path, 480),
                                             .headers = context.authHeaders(),
                                             .icon = ui::NasIcon::brokenImage,
                                             .cacheWidth = 560,
                                             .radius = 0},
                                            &context.loader());
        photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A negative count is shown as 0.
        auto* band = ui::makeLabel(countedText(QStringLiteral("photo.memoryDay"), std::max<qint64>(0, frame.dayPhotoCount), {{QStringLiteral("date"), frame.date}}),
                                   11, QFont::Normal, ui::NasTextColor(QColor(Qt::white)));
        band->setObjectName(QStringLiteral("dayFrameBand"));
        band->setContentsMargins(8, 4, 8, 4);
        // A label paints no background by default. With this on, it fills itself with the
        // palette's Window colour, here black at 140 of 255, so the photo still shows through at a
        // little under half strength.
        band->setAutoFillBackground(true);
        QPalette palette = band->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 140));
        band->setPalette(palette);
        auto* photoColumn = new QVBoxLayout(photo);
        photoColumn->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the free height and so pushes the band to the photo's lower edge.
        photoColumn->addStretch(1);
        photoColumn->addWidget(band);
        column->addWidget(photo, 1);
        QFont captionFont = font();
        captionFont.setPixelSize(12);
        auto* caption = new QLabel;
        caption->setObjectName(QStringLiteral("dayFrameCaption"));
        // Shows the caption letter for letter, even if it contains something that looks like
        // markup.
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(captionFont);
        caption->setContentsMargins(8, 0, 8, 0);
        // Every caption takes the height of two lines, however short it is, so the photos keep the
        // same height across a row.
        caption->setFixedHeight(QFontMetrics(captionFont).lineSpacing() * 2 + 2);
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A frame without a caption gets a fixed text instead, and caption() returns that text
        // too.
        _caption = frame.caption.isEmpty() ? t("ui.photo.ha61879") : frame.caption;
        caption->setText(_caption);
        column->addWidget(caption);
    }
    QString caption() const { return _caption; }

protected:
    void paintEvent(QPaintEvent*) override { paintMemoryCard(this, 12, false); }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 12, 12);
        // A mask also cuts off the child widgets, which a painted rounded background would not do.
        // It does not follow the size by itself, so each resize sets it again.
        setMask(QRegion(clip.toFillPolygon().toPolygon()));
    }

private:
    QString _caption;
};

}  // namespace

PhotoDayFramePage::PhotoDayFramePage(PhotoContext context, bool /*embedded*/, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoDayFramePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
}

int PhotoDayFramePage::columnsFor(int width) {
    // Rounding up prefers one more column to wider tiles: a single pixel beyond a multiple of
    // kLargestTile + kSpacing adds a column. A width of 0 still gives one.
    return std::max(1, int(std::ceil(width / double(kLargestTile + kSpacing))));
}

void PhotoDayFramePage::setDays(int days) {
    _days = days;
    reload();
}

void PhotoDayFramePage::reload() {
    // The fetch holds its own pointer to the client and a copy of the span, so neither depends on
    // this page while it runs.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    runDetached(runPageLoad(
        this, _load, [this] { rebuild(); }, [client, days = _days] { return client->photoDayFrames(days); },
        [this](PhotoDayFrameList answer) { _frames = std::move(answer.items); }));
}

void PhotoDayFramePage::rebuild() {
    // The grid is part of the content about to be replaced. It stays null unless body() makes a
    // new one.
    _grid = nullptr;
    QWidget* next = nullptr;
    if (_load.loading) next = new ui::NasLoading;
    else if (_load.error) next = new ui::NasErrorState(*_load.error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    else next = body();
    ui::replaceChild(this, _content, next);
}

QWidget* PhotoDayFramePage::body() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->addWidget(ui::makeLabel(t("photo.memoryRecent", {{QStringLiteral("days"), QString::number(_days)}}), 12, QFont::Normal,
                                 ui::NasTextColor::secondary()));
    row->addStretch(1);
    // The dropdown is built again with each page, so it takes its selection from _days. It is
    // added before the check for frames, which lets the user pick a longer span when the current
    // one is empty.
    auto* span = new ui::NasDropdown({.value = _days,
                                      .items = {{7, t("ui.photo.027")}, {90, t("ui.photo.029")}, {365, t("ui.photo.030")}},
                                      .onChanged = [this](const QVariant& value) { setDays(value.toInt()); }});
    span->setObjectName(QStringLiteral("dayFrameSpan"));
    row->addWidget(span);
    column->addLayout(row);
    if (_frames.empty()) {
        column->addWidget(new ui::NasEmptyState(t("ui.photo.031"), t("ui.photo.h7f61f2"), ui::NasIcon::image), 1);
        return page;
    }
    // The height follows from the cell width through kAspect and is that of the whole card, so the
    // caption takes its share of it and the photo gets the rest.
    _grid = new PhotoColumnsBox(columnsFor, [](double cell) { return int(std::round(cell / kAspect)); }, kSpacing);
    _grid->setObjectName(QStringLiteral("dayFrameGrid"));
    for (const PhotoDayFrame& frame : _frames) _grid->addCard(new DayFrameCard(_context, frame));
    auto* gridBox = new QWidget;
    auto* gridColumn = new QVBoxLayout(gridBox);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->addWidget(_grid);
    // With few rows the spare height goes below the grid, which keeps the cards at the top.
    gridColumn->addStretch(1);
    column->addWidget(photoScroll(gridBox), 1);
    return page;
}

}  // namespace nas

#include "moc_photo_day_frame_page.cpp"

/*
 * Shows one year of photos as a book with one day per spread. reload() fetches the year into
 * _book, and rebuild() then swaps in a new header, spread and footer. The spread stays empty until
 * its first resize, when fillSpread() builds the pages and showPhoto() puts the photo at
 * _photoIndex on the stage. A change of day or year goes through rebuild(), a change of photo
 * through showPhoto() alone. The raw widget pointers refer to the current content, so rebuild()
 * sets them to null before it replaces that content.
 */
#include "features/photo/memories/photo_chapter_tab.h"

#include "core/api_session.h"
#include "features/photo/memories/photo_chapter_stage.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/shared/photo_video_page.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "shell/full_window_route.h"

#include <QUrl>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// The handler is passed on as it is, and it may be empty: footer() does this when there is no day
// to move to.
ui::NasIconButton* iconButton(ui::NasIcon icon, const char* tooltipKey, const char* name, std::function<void()> onPressed) {
    auto* button = new ui::NasIconButton(icon, {.box = 40, .iconSize = 22, .radius = 20}, t(tooltipKey), std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

// The spread's frame: it takes the focus and tells when its width crosses the wide-layout bound.
class SpreadFrame : public QWidget {
public:
    explicit SpreadFrame(std::function<void(bool wide)> onWide) : _onWide(std::move(onWide)) {
        setObjectName(QStringLiteral("chapterSpread"));
        setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The bound itself counts as wide: 760 px gives two pages side by side, 759 px gives the
        // stacked layout.
        const bool wide = width() >= _ChapterTab::kWideSpread;
        // The first resize always reports, since _wide is still unset. Later ones report only when
        // the bound is crossed, so dragging the window does not refill the spread at every pixel.
        if (!_wide || *_wide != wide) {
            // Stored before the call, so that a resize set off by the callback compares with the
            // new value.
            _wide = wide;
            _onWide(wide);
        }
    }

private:
    std::function<void(bool)> _onWide;
    std::optional<bool> _wide;
};

// A strip thumbnail: a 2 px ring in the primary colour around the current photo.
class StripThumb : public ui::NasPressable {
public:
    StripThumb(std::function<void()> onTap, QWidget* image) : ui::NasPressable(std::move(onTap)) {
        setFixedSize(72, 72);
        auto* layout = new QVBoxLayout(this);
        // The margin leaves 68 of the 72 px to the image. The 2 px around it are where the ring
        // shows.
        layout->setContentsMargins(2, 2, 2, 2);
        // The image covers nearly the whole thumbnail, so it has to let mouse events through for
        // the tap to reach this widget.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(image);
    }
    void setCurrent(bool current) {
        // paintEvent() reads this dynamic property. Setting one does not repaint a widget, hence
        // the update().
        setProperty("current", current);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!property("current").toBool()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::nasTheme(this).colors.primary);
        // The whole rectangle is filled and the image on top hides its middle, which leaves the
        // ring. The radius of 8 is the image's 6 plus the margin of 2, so both curves run
        // parallel.
        painter.drawRoundedRect(rect(), 8, 8);
    }
};

// A rounded chip with an optional leading glyph.
class Chip : public QWidget {
public:
    Chip(const QString& text, std::optional<ui::NasIcon> icon) {
        setObjectName(QStringLiteral("chapterChip"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(4);
        if (icon) row->addWidget(new PhotoIcon(*icon, 14));
        row->addWidget(ui::makeLabel(text, 12, QFont::Normal, ui::NasTextColor::onSurface()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::nasTheme(this).colors.surfaceContainerHighestOrSurface());
        // Half the height as radius makes the ends full half circles at whatever height the text
        // gives.
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
};

// Goes through the raw JSON values and skips those that are not strings, so a list without strings
// gives an empty box. Only people get the leading glyph.
QWidget* chipsOf(const LazyList<QString>& values, bool people) {
    auto* box = new QWidget;
    auto* flow = new ui::NasFlowLayout(6, box, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const Json& value : values.json())
        if (value.is_string())
            flow->addWidget(new Chip(QString::fromStdString(value.get<std::string>()), people ? std::optional(ui::NasIcon::person) : std::nullopt));
    return box;
}

}  // namespace

// Without a year the book opens on the current one, taken from today() or, if that is empty, from
// the system date. The argument of value_or() is worked out in either case, so today() is called
// even when a year is given. The constructor already starts the load.
_ChapterTab::_ChapterTab(PhotoContext context, std::optional<int> year, std::optional<QString> date, std::function<void()> onClose,
                         std::function<QDate()> today, QWidget* parent)
    : QWidget(parent), _context(context), _openDate(std::move(date)), _onClose(std::move(onClose)),
      _year(year.value_or((today ? today() : QDate::currentDate()).year())) {
    setObjectName(QStringLiteral("chapterBook"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    reload();
}

_ChapterTab::~_ChapterTab() = default;

// The result holds at least the cover. With cover a and picks b, a, c it is a, b, c, and
// _photoIndex counts in this order, not in that of page.picks.
std::vector<PhotoMemoryPick> _ChapterTab::_photosOf(const PhotoChapterPage& page) {
    std::vector<PhotoMemoryPick> photos{page.cover};
    for (const PhotoMemoryPick& pick : page.picks)
        if (pick.id != page.cover.id) photos.push_back(pick);
    return photos;
}

bool _ChapterTab::_isVideoPath(const QString& path) {
    static const char* const kExtensions[] = {".mp4", ".mov", ".m4v", ".mkv", ".avi", ".webm", ".3gp", ".ts"};
    // Lower-casing first lets names such as "CLIP.MP4" match the list.
    const QString lower = path.toLower();
    return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* ext) { return lower.endsWith(QLatin1String(ext)); });
}

// Either sign is enough: a pick whose media kind is not "video" still counts as one if its
// extension says so.
bool _ChapterTab::isVideo(const PhotoMemoryPick& pick) { return pick.mediaKind == QStringLiteral("video") || _isVideoPath(pick.path); }

std::vector<PhotoMemoryPick> _ChapterTab::photos() const {
    if (!_book || _book->days.empty()) return {};
    // Indexing needs _dayIndex to be within the book. reload() sets it to 0 or to a day it found,
    // and _next() and _prev() clamp it.
    return _photosOf(_book->days[size_t(_dayIndex)]);
}

void _ChapterTab::reload() {
    // Both indexes go back to the start before the request, as they may not fit the days that come
    // in.
    _dayIndex = 0;
    _photoIndex = 0;
    // The fetch holds its own shared pointer to the client and a copy of the year, so a later
    // shiftYear() does not alter a request under way.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    runDetached(runPageLoad(this, _load, [this] { rebuild(); }, [client, year = _year] { return client->photoChapterBook(year); },
                            [this](PhotoChapterBook book) {
                                // Opened from a memory: start on its day when the book has it (also after a year change).
                                if (_openDate)
                                    for (size_t i = 0; i < book.days.size(); ++i)
                                        if (book.days[i].date == *_openDate) {
                                            // If no day matches, the index keeps the 0 set above
                                            // and the book opens on its first day.
                                            _dayIndex = int(i);
                                            break;
                                        }
                                // Moved only after the search, which still reads the local book.
                                _book = std::move(book);
                            }));
}

void _ChapterTab::_next() {
    if (!_book || _book->days.empty()) return;
    // Stops at the last day instead of wrapping: with 5 days, index 4 stays 4. The new day then
    // starts at its first photo, the cover.
    _dayIndex = std::clamp(_dayIndex + 1, 0, int(_book->days.size()) - 1);
    _photoIndex = 0;
    rebuild();
}

void _ChapterTab::_prev() {
    if (!_book || _book->days.empty()) return;
    _dayIndex = std::clamp(_dayIndex - 1, 0, int(_book->days.size()) - 1);
    _photoIndex = 0;
    rebuild();
}

// Shared by the keys and by the stage's step callback. The range is checked in _selectPhoto().
void _ChapterTab::_stepPhoto(int step) { _selectPhoto(_photoIndex + step); }

void _ChapterTab::_selectPhoto(int index) {
    const int count = int(photos().size());
    if (count <= 0) return;
    // Stepping past either end stays there: with 3 photos, index 2 plus 1 gives 2 again. Only
    // showPhoto() follows, so the widgets, the focus and the strip's scroll position are kept.
    _photoIndex = std::clamp(index, 0, count - 1);
    showPhoto();
}

void _ChapterTab::shiftYear(int delta) {
    _year += delta;
    // The old book goes before the load, so that its days do not appear under the new year.
    // header() also prefers the book's year to _year while there is a book.
    _book.reset();
    reload();
}

void _ChapterTab::keyPressEvent(QKeyEvent* event) {
    // Keys pressed with a modifier are left to others, as are all keys while no stage exists, that
    // is, during loading, on an error, in an empty year or before the spread is filled.
    if (event->modifiers() == Qt::NoModifier && _stage) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_PageUp: _stepPhoto(-1); return;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
        case Qt::Key_Space: _stepPhoto(+1); return;
        default: break;
        }
    }
    // The base class ignores the event, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

void _ChapterTab::_playVideo(const PhotoMemoryPick& pick) {
    PhotoVideoPage::Params params;
    params.url = _context.media().file(pick.path);
    // The title is the file name: "/a/b.mp4" gives "b.mp4". A path without a slash gives -1 + 1 =
    // 0 and so the whole path.
    params.title = pick.path.mid(pick.path.lastIndexOf(QLatin1Char('/')) + 1);
    openFullWindowPage(this, new PhotoVideoPage(_context, std::move(params)));
}

void _ChapterTab::rebuild() {
    // These widgets go away with the old content. The null pointers matter because
    // keyPressEvent(), fillSpread() and showPhoto() test them to see whether there is anything to
    // work on.
    _spread = nullptr;
    _stage = nullptr;
    _position = nullptr;
    _play = nullptr;
    _strip.clear();
    QWidget* next = nullptr;
    // Loading comes before the error, so a retry shows its progress. Header and footer exist only
    // once neither applies.
    if (_load.loading) {
        next = new ui::NasLoading;
    } else if (_load.error) {
        next = new ui::NasErrorState(*_load.error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    } else {
        next = new QWidget;
        auto* column = new QVBoxLayout(next);
        column->setContentsMargins(16, 8, 16, 12);
        column->setSpacing(8);
        column->addWidget(header());
        if (!_book || _book->days.empty()) {
            column->addWidget(new ui::NasEmptyState(t("photo.memoryYearEmpty", {{QStringLiteral("year"), QString::number(_book ? _book->year : _year)}}),
                                                    t("ui.photo.h9f80b0"), ui::NasIcon::photoLibrary),
                              1);
        } else {
            column->addWidget(buildSpread(), 1);
        }
        column->addWidget(footer());
    }
    ui::replaceChild(this, _content, next);
    // The frame has no key handling of its own, so the keys it receives travel up to
    // keyPressEvent() of this tab.
    if (_spread) _spread->setFocus();
}

QWidget* _ChapterTab::header() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(iconButton(ui::NasIcon::arrowBack, "common.back", "chapterBack", [this] {
        if (_onClose) _onClose();
    }));
    row->addWidget(iconButton(ui::NasIcon::chevronLeft, "ui.photo.032", "chapterPrevYear", [this] { shiftYear(-1); }));
    // Without a book the count is 0, and the day counter at the right then stays blank instead of
    // reading "1 / 0".
    const qint64 days = _book ? qint64(_book->days.size()) : 0;
    auto* title = ui::makeLabel(t("photo.memoryYear", {{QStringLiteral("year"), QString::number(_book ? _book->year : _year)},
                                                       {QStringLiteral("days"), countedText(QStringLiteral("count.days"), days)},
                                                       {QStringLiteral("count"), countedText(QStringLiteral("count.photos"), _book ? _book->totalPhotos : 0)}}),
                                16, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("chapterTitle"));
    row->addWidget(title);
    row->addWidget(iconButton(ui::NasIcon::chevronRight, "ui.photo.033", "chapterNextYear", [this] { shiftYear(+1); }));
    row->addStretch(1);
    auto* counter = ui::makeLabel(days > 0 ? QStringLiteral("%1 / %2").arg(_dayIndex + 1).arg(days) : QString(), 12, QFont::Normal,
                                  ui::NasTextColor::secondary());
    counter->setObjectName(QStringLiteral("chapterCounter"));
    row->addWidget(counter);
    return bar;
}

QWidget* _ChapterTab::footer() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    const int days = _book ? int(_book->days.size()) : 0;
    // Leafing rebuilds the whole content, so this check is made anew for each day. On the first
    // day the handler is empty.
    auto* prev = iconButton(ui::NasIcon::arrowBack, "ui.photo.034", "chapterPrevDay", _dayIndex >= 1 ? std::function<void()>([this] { _prev(); }) : nullptr);
    row->addWidget(prev);
    row->addSpacing(24);
    // With 5 days the indexes 0 to 3 get a handler. With no days the bound is -1, so there is
    // none.
    auto* next = iconButton(ui::NasIcon::chevronRight, "ui.photo.035", "chapterNextDay",
                            _dayIndex < days - 1 ? std::function<void()>([this] { _next(); }) : nullptr);
    row->addWidget(next);
    row->addStretch(1);
    return bar;
}

QWidget* _ChapterTab::buildSpread() {
    // The frame is returned without pages because the choice of layout needs its real width. Its
    // first resize brings that width and fills it.
    _spread = new SpreadFrame([this](bool wide) {
        _wide = wide;
        fillSpread();
    });
    return _spread;
}

// Runs on the first resize and whenever the width crosses the bound. It leaves _photoIndex alone,
// so the same photo stays in view when the layout changes.
void _ChapterTab::fillSpread() {
    if (!_spread || !_book || _book->days.empty()) return;
    QLayout* layout = _spread->layout();
    ui::discardLayoutItems(layout);
    // The strip's pointers lead to thumbnails that were just discarded. _leftPage() fills the list
    // again and also sets new values for _stage, _position and _play.
    _strip.clear();
    const PhotoChapterPage& page = _book->days[size_t(_dayIndex)];
    // Side by side, the photo page gets three fifths of the free width and the text page two
    // fifths.
    if (_wide) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        h->addWidget(_leftPage(page), 3);
        auto* divider = new PhotoDivider;
        divider->setFixedWidth(1);
        h->addWidget(divider);
        h->addWidget(_rightPage(page), 2);
        layout->addWidget(row);
    } else {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        QWidget* left = _leftPage(page);
        // Inside the scroll area the stage has no window height to stretch into, so the page gets
        // a fixed one: 52 % of the spread, but at least 240. A spread 1000 high gives 520; one 400
        // high gives 208 and therefore 240.
        left->setFixedHeight(std::max(240, int(_spread->height() * 0.52)));
        column->addWidget(left);
        column->addWidget(_rightPage(page));
        column->addStretch(1);
        layout->addWidget(photoScroll(list));
    }
    // Has to come last, as it writes to the stage, the play button, the position label and the
    // strip made above.
    showPhoto();
}

QWidget* _ChapterTab::_leftPage(const PhotoChapterPage& page) {
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("chapterLeftPage"));
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    auto* date = ui::makeLabel(page.date, 17, QFont::DemiBold, ui::NasTextColor::onSurface());
    date->setObjectName(QStringLiteral("chapterDate"));
    heading->addWidget(date);
    heading->addWidget(ui::makeLabel(countedText(QStringLiteral("photo.count"), std::max<qint64>(0, page.photoCount)), 12,
                                     QFont::Normal, ui::NasTextColor::secondary()));
    heading->addStretch(1);
    // Left empty here, since showPhoto() sets the text on each change of photo.
    _position = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _position->setObjectName(QStringLiteral("chapterPosition"));
    heading->addWidget(_position);
    column->addLayout(heading);

    _stage = new PhotoChapterStage(_context.loader(), _context.authHeaders(), [this](int step) { _stepPhoto(step); });
    auto* stageLayout = new QVBoxLayout(_stage);
    // The button sits in a layout on the stage itself, so it lies centred over the photo.
    // showPhoto() shows it for videos only.
    _play = new ui::NasIconButton(ui::NasIcon::playArrow, {.box = 64, .iconSize = 40, .radius = 32, .iconColor = QColor(Qt::white)}, t("common.open"),
                                  [this] {
                                      // The list and the index are read at the time of the press,
                                      // so the video played is the one then on the stage.
                                      const auto list = photos();
                                      if (!list.empty()) _playVideo(list[size_t(std::clamp(_photoIndex, 0, int(list.size()) - 1))]);
                                  });
    _play->setObjectName(QStringLiteral("chapterPlay"));
    stageLayout->addWidget(_play, 0, Qt::AlignCenter);
    column->addWidget(_stage, 1);

    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const std::vector<PhotoMemoryPick> dayPhotos = _photosOf(page);
    // The strip follows page.picks, while taps need an index into the list with the cover first.
    // With cover a and picks b, a, c the three thumbnails get 1, 0 and 2. A cover that is not
    // among the picks has no thumbnail, and no ring shows while it is current.
    for (const PhotoMemoryPick& pick : page.picks) {
        const auto at = std::find_if(dayPhotos.begin(), dayPhotos.end(), [&](const PhotoMemoryPick& p) { return p.id == pick.id; });
        // _photosOf() keeps the id of every pick, so the search succeeds and the 0 is only a
        // fallback to the cover.
        const int index = at == dayPhotos.end() ? 0 : int(at - dayPhotos.begin());
        auto* image = new ui::NasCoverImage(
            {.url = _thumb(_context, pick.path, kStripSize), .headers = _context.authHeaders(), .icon = ui::NasIcon::brokenImage, .cacheWidth = kStripSize, .radius = 6},
            &_context.loader());
        auto* thumb = new StripThumb([this, index] { _selectPhoto(index); }, image);
        thumb->setObjectName(QStringLiteral("chapterStrip:") + pick.id);
        // showPhoto() finds the current thumbnail by this id, so it need not know how the strip's
        // order differs from the photo list.
        thumb->setProperty("pickId", pick.id);
        _strip.push_back(thumb);
        row->addWidget(thumb);
    }
    row->addStretch(1);
    auto* stripScroll = new QScrollArea;
    ui::makeTransparentScroll(stripScroll, strip);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 72 is the fixed side of a StripThumb, so the two have to change together.
    stripScroll->setFixedHeight(72 + 10);
    column->addWidget(stripScroll);
    return left;
}

QWidget* _ChapterTab::_rightPage(const PhotoChapterPage& page) {
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("chapterRightPage"));
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(8);
    if (!page.place.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new PhotoIcon(ui::NasIcon::place, 18));
        auto* place = ui::makeLabel(page.place, 14, QFont::Normal, ui::NasTextColor::onSurface());
        place->setObjectName(QStringLiteral("chapterPlace"));
        row->addWidget(place, 1);
        column->addLayout(row);
    }
    auto* note = ui::makeLabel(page.note, 14, QFont::Normal, ui::NasTextColor::onSurface());
    note->setObjectName(QStringLiteral("chapterNote"));
    note->setWrapping(true);
    column->addWidget(note);
    // The groups only point into the page, which is enough as they are used up before this method
    // returns.
    const struct {
        const LazyList<QString>* values;
        const char* label;
        bool people;
    } groups[] = {{&page.scenes, "ui.photo.036", false}, {&page.activities, "ui.photo.037", false}, {&page.people, "ui.photo.038", true}};
    for (const auto& group : groups) {
        // Skips the label as well, so that no heading stands over nothing.
        if (group.values->isEmpty()) continue;
        column->addWidget(ui::makeLabel(t(group.label), 12, QFont::Normal, ui::NasTextColor::secondary()));
        column->addWidget(chipsOf(*group.values, group.people));
    }
    column->addStretch(1);
    return photoScroll(right);
}

// Shows the current photo in the stage, marks it in the strip and loads its neighbours ahead.
void _ChapterTab::showPhoto() {
    // A photo may be selected before the spread is filled. The index is kept then, and
    // fillSpread() shows it later.
    if (!_stage) return;
    const std::vector<PhotoMemoryPick> list = photos();
    if (list.empty()) return;
    const int index = std::clamp(_photoIndex, 0, int(list.size()) - 1);
    const PhotoMemoryPick& current = list[size_t(index)];
    // A video gets its still image here too. The file itself is opened only by the play button.
    _stage->setUrl(_thumb(_context, current.path, kLargeSize));
    _play->setVisible(isVideo(current));
    _position->setText(list.size() > 1 ? QStringLiteral("%1 / %2").arg(index + 1).arg(list.size()) : QString());
    // The cast holds because _leftPage() puts nothing but StripThumb objects into _strip.
    for (QWidget* thumb : _strip) static_cast<StripThumb*>(thumb)->setCurrent(thumb->property("pickId").toString() == current.id);
    // Lets go of the tickets for the neighbours of the photo shown before, so the list holds two
    // at most.
    _prefetch.clear();
    // Neighbours outside the list are left out: of 3 photos, index 0 loads only 1, and index 1
    // loads 0 and 2. The URL is made just as for the stage, so it is the image the next step asks
    // for, and the callback is empty because nothing is drawn yet.
    for (const int neighbour : {index - 1, index + 1})
        if (neighbour >= 0 && neighbour < int(list.size()))
            _prefetch.push_back(_context.loader().load(QUrl(_thumb(_context, list[size_t(neighbour)].path, kLargeSize)), _context.authHeaders(),
                                                       PhotoChapterStage::kDecodeWidth, [](const QImage&) {}));
}

}  // namespace nas

#include "moc_photo_chapter_tab.cpp"

/*
 * Makes the parts that detail pages are put together from: rows, headers, the type chip, links,
 * the multi-select toggle and the action buttons. The make functions hand back new widgets, or a
 * column installed in the caller's widget, for the caller to place. The toggle and the action
 * buttons hold state: their sync() reads the controller and sets or clears the press actions, and
 * it must be called again when the rows change. Press handlers that need a controller hold it
 * through a QPointer, so a late press does nothing.
 */
#include "features/music/shell/detail/view/music_detail_page_pieces.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/detail/view/music_detail_texts.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace nas::music {

namespace {

using nas::music::text;

// A small outlined label in the primary colour. The words' line as drawn stands well inside the outline on every side,
// however tall the font that draws them (Chinese in a fallback font stands taller than the Latin face's line).
class TypeChip final : public QWidget {
public:
    static constexpr double kSideRoom = 8;
    static constexpr double kTopRoom = 4;

    // The font is set before measuring, so the size fits the words as paintEvent() draws them.
    // Words 22 by 13 give 22 + 16 = 38 wide and 13 + 8 = 21 high; words only 11 high would give
    // 19, raised to 20.
    explicit TypeChip(QString label) : _label(std::move(label)) {
        setObjectName(QStringLiteral("musicAlbumTypeChip"));
        QFont small = font();
        small.setPixelSize(11);
        setFont(small);
        const QSizeF words = ui::drawnTextSize(_label, small);
        setFixedSize(int(std::ceil(words.width() + 2 * kSideRoom)), std::max(20, int(std::ceil(words.height() + 2 * kTopRoom))));
    }
    const QString& label() const { return _label; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ui::nasTheme(this).colors.primary;
        painter.setPen(QPen(primary, 1));
        painter.setBrush(Qt::NoBrush);
        // The pen is one pixel wide and centred on its path. Half a pixel of inset puts the
        // straight edges on whole pixels and keeps the outline from being cut off at the widget's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.drawText(rect(), Qt::AlignCenter, _label);
    }

private:
    QString _label;
};

// A name in the primary colour (a chevron after it when asked) that opens something when clicked.
class Link final : public QWidget {
public:
    Link(QString label, bool chevron, std::function<void()> onTap) : _label(std::move(label)), _chevron(chevron), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("musicDetailLink"));
        setCursor(Qt::PointingHandCursor);
        QFont font = this->font();
        font.setPixelSize(14);
        font.setWeight(QFont::Medium);
        setFont(font);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setToolTip({});
    }
    // The 20 for the chevron is a gap of 2 and an icon of 18, the same figures paintEvent() uses;
    // change them together.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(_label) + (_chevron ? 20 : 0), fontMetrics().height() + 6}; }
    // A minimum width of 0 lets a layout squeeze a long name, which is then elided. A label 80
    // wide with a chevron asks for 100; given 70, it has 50 left for the text.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ui::nasTheme(this).colors.primary;
        const int room = width() - (_chevron ? 20 : 0);
        const QString shown = fontMetrics().elidedText(_label, Qt::ElideRight, room);
        painter.setPen(primary);
        painter.drawText(QRect(0, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (_chevron) {
            // Placed after the text as drawn, elided or not, so the chevron stays next to the name
            // instead of at the widget's right edge.
            const int x = fontMetrics().horizontalAdvance(shown) + 2;
            ui::paintIcon(painter, ui::NasIcon::chevronRight, QRectF(x, (height() - 18) / 2.0, 18, 18), primary);
        }
    }
    // Acts on release and only inside the widget, so dragging off before letting go cancels the
    // click.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
    }

private:
    QString _label;
    bool _chevron;
    std::function<void()> _onTap;
};

}  // namespace

// The button starts with an empty label and gets its words through ui::kept(). The action asks the
// router singleton, so the row needs neither the page nor its controller.
QWidget* makeMusicDetailBackRow() {
    auto* back = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [] { MusicDetailRouter::instance()->back(); }), textOf("back"));
    back->setObjectName(QStringLiteral("musicDetailBack"));
    back->setLeadingIcon(ui::NasIcon::arrowBack, 18);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return row;
}

QWidget* makeMusicDetailTitle(const QString& name, int pixelSize) {
    auto* title = ui::makeLabel(name, pixelSize, QFont::Bold, ui::NasTextColor::onSurface());
    title->setWrapping(true);
    title->setObjectName(QStringLiteral("musicDetailName"));
    return title;
}

// The column belongs to `side` and is returned so that the caller can append the rest below the
// back row. `side` must not have a layout yet.
QVBoxLayout* makeMusicDetailSideColumn(QWidget* side, int margin) {
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(margin, 12, margin, 24);
    column->setSpacing(0);
    column->addWidget(makeMusicDetailBackRow());
    column->addSpacing(12);
    return column;
}

QVBoxLayout* makeMusicDetailNarrowColumn(QWidget* header, QWidget* cover, const std::vector<QWidget*>& facts) {
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(cover, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    for (QWidget* fact : facts) lines->addWidget(fact);
    // Keeps the facts together at the top when the cover beside them is taller.
    lines->addStretch(1);
    top->addLayout(lines, 1);
    column->addLayout(top);
    column->addSpacing(14);
    return column;
}

// The fold state is read once, at build time; the action only tells the controller to switch it.
// The controller is held through a QPointer because the section may still be there after the
// controller is gone.
MusicIntroSection* makeMusicDetailIntro(MusicDetailController& controller, const QString& summary, QMargins padding) {
    const QPointer<MusicDetailController> owner(&controller);
    return new MusicIntroSection(MusicCompatTr::tr(QStringLiteral("music_detail_intro")), summary, controller.introExpanded(),
                                 [owner] {
                                     if (owner) owner->toggleIntro();
                                 },
                                 padding);
}

// Both limits are inclusive: 3 tracks give the single, 4 to 6 the EP, 7 the album. A count of 0
// also gives the single.
QString musicAlbumTypeKey(qint64 trackCount) {
    if (trackCount <= 3) return QStringLiteral("music_detail_type_single");
    if (trackCount <= 6) return QStringLiteral("music_detail_type_ep");
    return QStringLiteral("music_detail_type_album");
}

// The words are translated here and the chip cannot change them later; a new language reaches it
// when MusicDetailPage rebuilds its content.
QWidget* makeMusicAlbumTypeChip(qint64 trackCount) { return new TypeChip(MusicCompatTr::tr(musicAlbumTypeKey(trackCount))); }

QWidget* makeMusicDetailLink(const QString& label, bool chevron, std::function<void()> onTap) { return new Link(label, chevron, std::move(onTap)); }

// The button is made without an action or a colour; the sync() at the end supplies both. The
// toggle connects to no signal itself, so its owner has to call sync() after changes, as
// MusicDetailPage does in onTracksChanged().
MusicMultiSelectToggle::MusicMultiSelectToggle(MusicSubListController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _button = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::selectAll, {}, QString(), {}), textOf("multi_select"));
    _button->setObjectName(QStringLiteral("musicDetailMultiSelect"));
    row->addWidget(_button);
    sync();
}

void MusicMultiSelectToggle::sync() {
    const bool on = _controller.multiSelect();
    QPointer<MusicSubListController> list(&_controller);
    // An empty function takes the action away, so multi-select cannot be switched from here while
    // there are no rows.
    if (_controller.rows().empty())
        _button->setOnPressed({});
    else
        _button->setOnPressed([list] {
            if (list) list->toggleMultiSelectMode();
        });
    // With no colour given, the button falls back to its own, which is how the mark shows that the
    // mode is off.
    _button->setIconColor(on ? std::optional<ui::NasTextColor>(ui::NasTextColor::primary()) : std::nullopt);
}

// Play, shuffle, favourite and download start without actions and get them from the sync() at the
// end. Copy gets its action here and sync() never touches it, so it works without rows too.
// Download and copy stay null when the shape leaves them out.
MusicDetailActionButtons::MusicDetailActionButtons(MusicDetailController& controller, Shape shape, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("musicDetailActions"));
    using Look = MusicActionButton::Look;
    const bool column = shape.column;
    _play = new MusicActionButton(ui::NasIcon::playArrow, text("music_detail_play_all"), {}, Look::filled, column);
    _shuffle = new MusicActionButton(ui::NasIcon::shuffle, text("music_detail_shuffle"), {}, Look::plain, column);
    _favorite = new MusicActionButton(ui::NasIcon::favoriteBorder, text("music_detail_favorite"), {}, Look::plain, column);
    if (shape.download) _download = new MusicActionButton(ui::NasIcon::download, text("music_detail_download_all"), {}, Look::plain, column);
    QPointer<MusicDetailController> owner(&controller);
    if (shape.copy)
        _copy = new MusicActionButton(ui::NasIcon::link, text("music_detail_share"), [owner] {
            if (owner) owner->copySummary();
        }, Look::plain, column);
    // These names are the keys that button() looks up, so renaming one breaks its callers.
    _play->setObjectName(QStringLiteral("play"));
    _shuffle->setObjectName(QStringLiteral("shuffle"));
    _favorite->setObjectName(QStringLiteral("favorite"));
    if (_download) _download->setObjectName(QStringLiteral("download"));
    if (_copy) _copy->setObjectName(QStringLiteral("copy"));

    if (column) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(_play);
        // A missing right button leaves the whole row to the left one, because it is then the only
        // widget with a stretch.
        const auto pair = [&](QWidget* left, QWidget* right) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            row->addWidget(left, 1);
            if (right) row->addWidget(right, 1);
            layout->addLayout(row);
        };
        pair(_shuffle, _favorite);
        // With both buttons, download stands left of copy; with one, that one fills the row; with
        // neither, no row is added.
        if (_download || _copy) pair(_download ? _download : _copy, _download ? _copy : nullptr);
    } else {
        auto* flow = new ui::NasFlowLayout(10, this, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        // The casts give the list a single element type. Buttons the shape left out are null here
        // and are skipped.
        for (QWidget* button : {static_cast<QWidget*>(_play), static_cast<QWidget*>(_shuffle), static_cast<QWidget*>(_favorite),
                                static_cast<QWidget*>(_download), static_cast<QWidget*>(_copy)})
            if (button) flow->addWidget(button);
    }
    sync();
}

// Gives null for an unknown key and for a button this shape does not have.
MusicActionButton* MusicDetailActionButtons::button(const QString& key) const { return findChild<MusicActionButton*>(key); }

// Does its work only when the list or its rows revision differs from the last run, so a change in
// emptiness or favourites that leaves the revision as it was does not reach the buttons.
void MusicDetailActionButtons::sync() {
    const MusicSubListController* list = _controller.trackList();
    const quint64 revision = list ? list->rowsRevision() : 0;
    // _synced is needed for the first run: without a track list, the list is null and the revision
    // 0, which equal the initial values, and the buttons would never be set up.
    if (_synced && list == _syncedList && revision == _syncedRevision) return;
    _synced = true;
    _syncedList = list;
    _syncedRevision = revision;
    QPointer<MusicDetailController> owner(&_controller);
    const bool empty = _controller.isEmpty();
    // Wraps a controller call as a press action, or gives an empty function when there are no
    // rows. The return type is spelled out because the two returns have different types. The owner
    // is checked at the moment of the press, not here.
    const auto action = [&](auto run) -> std::function<void()> {
        if (empty) return {};
        return [owner, run] {
            if (owner) run(*owner);
        };
    };
    _play->setOnPressed(action([](MusicDetailController& c) { runDetached(c.playAll()); }));
    _shuffle->setOnPressed(action([](MusicDetailController& c) { runDetached(c.playShuffled()); }));
    _favorite->setOnPressed(action([](MusicDetailController& c) { runDetached(c.toggleFavoriteAll()); }));
    if (_download) _download->setOnPressed(action([](MusicDetailController& c) { runDetached(c.downloadAll()); }));
    // Once every row is a favourite, the heart is filled and the button tonal; otherwise it goes
    // back to the outline and the plain look.
    const bool all = _controller.allFavorited();
    _favorite->setIcon(all ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder);
    _favorite->setLook(all ? MusicActionButton::Look::tonal : MusicActionButton::Look::plain);
}

}  // namespace nas::music

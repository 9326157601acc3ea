/*
 * Builds the cards, tabs and headings of the memory pages and holds their shared painting and
 * cropping helpers. Cards take all they show from the item or chapter in their constructor and
 * keep no reference to it, so changed data needs a new card. Clicks reach the page through the
 * callbacks handed in. Covers and shades let the mouse through, so that the pressable area around
 * them receives the press.
 */
#include "features/photo/memories/photo_memory_widgets.h"

#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/models/photo_memories.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

QString photoCountText(qint64 count) { return countedText(QStringLiteral("photo.memory.photoCount"), count); }

// A cover with fixed size that lets clicks through to its card, or a plain box when there is no path.
QWidget* coverOf(const PhotoContext& context, const QString& path, QSize size, double radius, ui::NasIcon fallback) {
    // Without a path no address is given and the fallback icon stands in. The image is cached at
    // twice the shown width, 720 px for a 360 px cover. Both callers make the cover transparent to
    // the mouse themselves.
    auto* cover = new ui::NasCoverImage({.url = path.isEmpty() ? std::nullopt : std::optional<QString>(_thumb(context, path)),
                                         .headers = context.authHeaders(),
                                         .icon = fallback,
                                         .cacheWidth = size.width() * 2,
                                         .radius = radius},
                                        &context.loader());
    cover->setFixedSize(size);
    return cover;
}

// A pressable area that paints nothing itself (its child does).
class PlainPressable : public ui::NasPressable {
public:
    using ui::NasPressable::NasPressable;

protected:
    void paintEvent(QPaintEvent*) override {}
};

// The chapter card's shade and texts, over the cover.
class ChapterShade : public QWidget {
public:
    ChapterShade(QString span, QString year, QString count, QWidget* parent)
        : QWidget(parent), _span(std::move(span)), _year(std::move(year)), _count(std::move(count)) {
        // Lies over the whole chapter card, so without this it would take the clicks meant for the
        // card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Places the texts from the bottom upwards: count, then year, then span, each line starting
    // from the top of the one below. Each is cut with an ellipsis at the inner width, 300 - 24 =
    // 276 px on a chapter card.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // The same radius of 12 as the chapter cover's, so that the shade does not darken the
        // corners outside the picture.
        clip.addRoundedRect(rect(), 12, 12);
        painter.setClipPath(clip);
        QLinearGradient shade(0, 0, 0, height());
        // Clear down to 35 % of the height, about 52 px of 150, then darkening to 204 of 255, or
        // 80 % black, at the lower edge where the white texts stand.
        shade.setColorAt(0.35, QColor(0, 0, 0, 0));
        shade.setColorAt(1.0, QColor(0, 0, 0, 204));
        painter.fillRect(rect(), shade);
        painter.setPen(Qt::white);
        QFont small = font();
        small.setPixelSize(11);
        QFont large = font();
        large.setPixelSize(20);
        large.setBold(true);
        // Leaves 12 px at the sides and 10 px below. On a card 150 px high the last inner row is
        // 139, the base from which the lines are counted upwards.
        const QRect inner = rect().adjusted(12, 0, -12, -10);
        const int smallLine = QFontMetrics(small).height(), largeLine = QFontMetrics(large).height();
        QRect line(inner.left(), inner.bottom() - smallLine, inner.width(), smallLine);
        painter.setFont(small);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(small).elidedText(_count, Qt::ElideRight, line.width()));
        line = QRect(inner.left(), line.top() - largeLine, inner.width(), largeLine);
        painter.setFont(large);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(large).elidedText(_year, Qt::ElideRight, line.width()));
        line = QRect(inner.left(), line.top() - smallLine, inner.width(), smallLine);
        painter.setFont(small);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(small).elidedText(_span, Qt::ElideRight, line.width()));
    }

private:
    QString _span, _year, _count;
};

}  // namespace

QString _thumb(const PhotoContext& context, const QString& path, int size) { return context.media().thumbnail(path, size); }

void openPhotoItems(QWidget* from, const PhotoContext& context, const std::vector<PhotoItem>& items, int index, const QString& title) {
    if (items.empty()) return;
    // The viewer gets its own copy of the items, so the caller's list may change or go once this
    // returns.
    PhotoViewerPage::Params params;
    params.items = items;
    params.initialIndex = index;
    params.title = title;
    openFullWindowPage(from, new PhotoViewerPage(context, std::move(params)));
}

// Opens a painter on the widget, so it has to be called from that widget's paintEvent.
void paintMemoryCard(QWidget* widget, double radius, bool outlined) {
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& theme = ui::nasTheme(widget);
    painter.setPen(outlined ? QPen(theme.colors.outlineVariantResolved(), 1) : QPen(Qt::NoPen));
    // A theme without a valid card colour falls back to its surface colour.
    painter.setBrush(theme.card.color.isValid() ? theme.card.color : theme.colors.surface);
    // A 1 px pen is centred on its path, so insetting by half a pixel keeps the whole outline
    // within the widget and sharp on its straight sides.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// For a 400 x 300 source and a 160 x 90 target the factors are 0.4 and 0.3. The larger, 0.4, gives
// a part of 400 x 225 starting at (0, 37.5). The source's sides and the chosen factor are
// divisors, so they must be above zero.
QRectF coverCrop(QSizeF source, QSizeF target) {
    // The smaller factor would leave a strip of the target uncovered.
    const double scale = std::max(target.width() / source.width(), target.height() / source.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
}

QWidget* _sectionTitle(const QString& title, const QString& hint) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(ui::makeLabel(title, 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    column->addWidget(ui::makeLabel(hint, 12, QFont::Normal, ui::NasTextColor::secondary()));
    return box;
}

// The count becomes part of the tab's fixed text, so a new count needs a new tab.
PhotoUnderlineTab* _MemoryTab(const QString& label, qint64 count, bool selected, std::function<void()> onTap) {
    return new PhotoUnderlineTab(label + QStringLiteral("  ") + QString::number(count), selected, std::move(onTap));
}

// Text and selection are set once, here; a change of tab is shown by building new ones. The
// underline's width runs from 0 to 28 px in 160 ms and asks for a repaint at each step. An
// unselected tab never starts it.
PhotoUnderlineTab::PhotoUnderlineTab(const QString& text, bool selected, std::function<void()> onTap, QWidget* parent)
    : ui::NasPressable(std::move(onTap), parent), _text(text), _selected(selected) {
    // The text is painted rather than held by a label, so assistive tools need it given as a name.
    setAccessibleName(_text);
    _underline.setDuration(160);
    _underline.setStartValue(0.0);
    _underline.setEndValue(selected ? 28.0 : 0.0);
    connect(&_underline, &QVariantAnimation::valueChanged, this, [this] { update(); });
    if (selected) _underline.start();
}

// Measures in bold even for an unselected tab, so a tab keeps its width when it is selected and
// its neighbours do not shift. A text 60 px wide gives 84 x 40.
QSize PhotoUnderlineTab::sizeHint() const {
    QFont bold = font();
    bold.setPixelSize(14);
    bold.setBold(true);
    return {QFontMetrics(bold).horizontalAdvance(_text) + 24, 40};
}

void PhotoUnderlineTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ui::nasTheme(this).colors.primary;
    QFont label = font();
    label.setPixelSize(14);
    label.setBold(_selected);
    painter.setFont(label);
    painter.setPen(_selected ? primary : ui::nasTextSecondary(this));
    // Centres the text in the area above the lowest 6 px, which leaves room for the underline.
    painter.drawText(rect().adjusted(0, 0, 0, -6), Qt::AlignCenter, _text);
    const double width = _underline.currentValue().toDouble();
    if (width > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary);
        // Centred at each width, so the line grows from the middle to both sides: in a tab 84 px
        // wide it starts at x = 35 when 14 px wide and at 28 when full.
        painter.drawRoundedRect(QRectF((this->width() - width) / 2, height() - 4, width, 2), 1, 1);
    }
}

// Four scenes, three activities and two people give the four scenes and the first two activities;
// the people are left out.
QStringList _MemoryCard::tagsOf(const PhotoMemoryItem& item) {
    QStringList tags;
    // Read from the raw lists so that an element of another type is skipped, not a failure of the whole card.
    for (const auto* list : {&item.scenes, &item.activities, &item.people})
        for (const Json& tag : list->json()) {
            // The limit holds over all three lists together, and skipped elements do not count
            // towards it.
            if (tags.size() == kMaxTags) return tags;
            if (tag.is_string()) tags << QString::fromStdString(tag.get<std::string>());
        }
    return tags;
}

// Stacks cover, texts, note, tags and buttons in one column of fixed width. Parts without content
// are left out, except the note's box, which stays even when the note is empty.
_MemoryCard::_MemoryCard(const PhotoContext& context, const PhotoMemoryItem& item, MemoryCardActions actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("memoryCard:") + item.date);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);

    // Whole-number division: 360 * 9 / 16 gives 202, not 202.5.
    const QSize coverSize(kWidth, kWidth * 9 / 16);
    QWidget* cover = nullptr;
    // A memory without a cover gets a plain box of the same size, not the fallback icon that
    // coverOf would show, so cards keep the same layout.
    if (item.coverPath.isEmpty()) {
        cover = new QWidget;
        cover->setObjectName(QStringLiteral("memoryCoverBox"));
        cover->setFixedSize(coverSize);
        cover->setAttribute(Qt::WA_StyledBackground);
        cover->setAutoFillBackground(true);
        ui::followPaletteColor(cover, QPalette::Window, [](const ui::NasTheme& theme) { return theme.colors.surfaceContainerHighestOrSurface(); });
    } else {
        cover = coverOf(context, item.coverPath, coverSize, 0, ui::NasIcon::image);
    }
    // The callback is copied, not moved, because the open button at the end of the card needs it
    // too.
    auto* coverButton = new PlainPressable(actions.open);
    coverButton->setObjectName(QStringLiteral("memoryCover"));
    coverButton->setFixedSize(coverSize);
    auto* coverLayout = new QVBoxLayout(coverButton);
    coverLayout->setContentsMargins(0, 0, 0, 0);
    // The cover fills the pressable area, so it has to let the mouse through for a press to arrive
    // there.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    coverLayout->addWidget(cover);
    column->addWidget(coverButton);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(12, 0, 12, 0);
    text->setSpacing(6);
    auto* date = ui::makeLabel(item.date, 15, QFont::Bold, ui::NasTextColor::onSurface());
    date->setObjectName(QStringLiteral("memoryDate"));
    text->addWidget(date);
    QString meta = photoCountText(item.photoCount);
    // The separator belongs to the place, so a memory without one shows the count alone.
    if (!item.place.isEmpty()) meta += QStringLiteral(" · ") + item.place;
    auto* metaLabel = ui::makeLabel(meta, 12, QFont::Normal, ui::NasTextColor::secondary());
    metaLabel->setObjectName(QStringLiteral("memoryMeta"));
    text->addWidget(metaLabel);

    QFont noteFont = font();
    noteFont.setPixelSize(13);
    // The text is broken here into at most three lines of 316 px: the card's 360 less 12 px of
    // margin and 10 px of padding on each side. These figures must change together with the
    // margins set for the column and the label.
    auto* note = new QLabel(ui::elidedLines(item.note, noteFont, kWidth - 24 - 20, 3).join(QLatin1Char('\n')));
    note->setObjectName(QStringLiteral("memoryNote"));
    // Shows a note that contains markup characters as it was written.
    note->setTextFormat(Qt::PlainText);
    note->setFont(noteFont);
    // Keeps room for one line plus the 8 px above and below it, so that an empty note does not
    // collapse the box.
    note->setMinimumHeight(QFontMetrics(noteFont).height() + 16);
    note->setContentsMargins(10, 8, 10, 8);
    note->setAutoFillBackground(true);
    ui::followPaletteColor(note, QPalette::Window, [](const ui::NasTheme& theme) { return ui::withOpacity(theme.colors.primary, 0.08); });
    text->addWidget(note);

    const QStringList tags = tagsOf(item);
    // An empty box would still take up the column's spacing, so none is added.
    if (!tags.isEmpty()) {
        auto* tagBox = new QWidget;
        tagBox->setObjectName(QStringLiteral("memoryTags"));
        auto* flow = new ui::NasFlowLayout(8, tagBox, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString& tag : tags) {
            auto* chip = ui::makeLabel(QStringLiteral("#") + tag, 12, QFont::Normal, ui::NasTextColor::primary());
            flow->addWidget(chip);
        }
        text->addWidget(tagBox);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // The callbacks decide the buttons: a card with save, ignore and open gets those three, one
    // with remove and open gets two. The order of the calls below is the order on screen.
    const auto addButton = [&](const char* key, ui::NasButton::Variant variant, std::function<void()> action, const char* name) {
        if (!action) return;
        auto* button = new ui::NasButton(t(key), variant, std::move(action));
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
    };
    addButton("photo.memory.confirm", ui::NasButton::Variant::filled, actions.save, "memorySave");
    addButton("photo.memory.ignore", ui::NasButton::Variant::text, actions.ignore, "memoryIgnore");
    addButton("photo.memory.restore", ui::NasButton::Variant::filled, actions.restore, "memoryRestore");
    addButton("photo.memory.remove", ui::NasButton::Variant::text, actions.remove, "memoryRemove");
    // Pushes the open button to the right edge, apart from the actions that change the memory.
    buttons->addStretch(1);
    addButton("photo.memory.open", ui::NasButton::Variant::text, actions.open, "memoryOpen");
    text->addLayout(buttons);
    column->addLayout(text);
}

void _MemoryCard::paintEvent(QPaintEvent*) { paintMemoryCard(this, 12); }

_ChapterCard::_ChapterCard(const PhotoContext& context, const PhotoMemoryChapter& chapter, std::function<void()> onTap, QWidget* parent)
    : ui::NasPressable(std::move(onTap), parent) {
    setObjectName(QStringLiteral("chapterCard:") + QString::number(chapter.year));
    // Must come before the cover and the shade, which take their measures from size() and rect().
    setFixedSize(kWidth, kHeight);
    QWidget* cover = coverOf(context, chapter.coverPath, size(), 12, ui::NasIcon::photoLibrary);
    // The card has no layout, so the children lie where they are put. The shade is created after
    // the cover is attached and therefore stacks above it.
    cover->setParent(this);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shade = new ChapterShade(chapter.start + QStringLiteral(" — ") + chapter.end,
                                   t("photo.memory.yearBook", {{QStringLiteral("year"), QString::number(chapter.year)}}),
                                   photoCountText(chapter.photoCount), this);
    // Set once, since the card's size is fixed and no layout would adjust the shade.
    shade->setGeometry(rect());
}

}  // namespace nas

#include "moc_photo_memory_widgets.cpp"

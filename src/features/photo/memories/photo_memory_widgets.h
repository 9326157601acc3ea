#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_ui/controls/nas_pressable.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas {

struct PhotoMemoryItem;
struct PhotoMemoryChapter;
struct PhotoItem;

// The thumbnail address of a server path for the memory pages (480 px unless told otherwise).
QString _thumb(const PhotoContext& context, const QString& path, int size = 480);

// Pushes the photo viewer over `items` at `index` with `title`; nothing for an empty list.
void openPhotoItems(QWidget* from, const PhotoContext& context, const std::vector<PhotoItem>& items, int index, const QString& title);

// Paints `widget` as a rounded card in the theme's card colour, with a thin outline when `outlined`.
void paintMemoryCard(QWidget* widget, double radius, bool outlined = true);

// The part of an image of `source` size that covers `target` when scaled: its middle, cut to the target's shape.
QRectF coverCrop(QSizeF source, QSizeF target);

// A title over a hint in small secondary text.
QWidget* _sectionTitle(const QString& title, const QString& hint);

// A tab of a tab row: its text, the selected one in the primary colour and bold over a short underline that
// grows in, the others in the secondary colour.
class PhotoUnderlineTab : public ui::NasPressable {
    Q_OBJECT
public:
    PhotoUnderlineTab(const QString& text, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    QString text() const { return _text; }
    bool selected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    bool _selected;
    QVariantAnimation _underline;
};

// One tab of the memories' tab row: "label  count".
PhotoUnderlineTab* _MemoryTab(const QString& label, qint64 count, bool selected, std::function<void()> onTap);

// The card of one memory: cover, date, count and place, note, tags and the tab's actions; an absent callback
// leaves its button out.
struct MemoryCardActions {
    std::function<void()> open;
    std::function<void()> save;
    std::function<void()> ignore;
    std::function<void()> restore;
    std::function<void()> remove;
};
class _MemoryCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kMaxTags = 6;

    _MemoryCard(const PhotoContext& context, const PhotoMemoryItem& item, MemoryCardActions actions, QWidget* parent = nullptr);

    // The tags a card shows: scenes, activities and people in that order, the first six.
    static QStringList tagsOf(const PhotoMemoryItem& item);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A card of the chapter strip: the year's cover under a dark gradient with its span, year and count.
class _ChapterCard : public ui::NasPressable {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 150;

    _ChapterCard(const PhotoContext& context, const PhotoMemoryChapter& chapter, std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {}  // the cover and its shade paint the card
};

}  // namespace nas

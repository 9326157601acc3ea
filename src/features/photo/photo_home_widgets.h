#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_ui/images/picture_cut.h"
#include "nas_ui/paint/icons.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas {

namespace ui {
class NasImageTicket;
}

// A memory tile of the photo home page: the cover strongly blurred behind the whole cover, a shade over the lower
// part, and a title over a subtitle; a plain fill without a cover.
class PhotoMemoryTile : public QWidget {
    Q_OBJECT
public:
    PhotoMemoryTile(const PhotoContext& context, const std::optional<QString>& coverPath, QString title, QString subtitle, int height,
                    std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& title() const { return _title; }
    bool hasCover() const { return _hasCover; }
    bool hasBackdrop() const { return !_backdrop.source().isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCoro::Task<void> blurBackdropOffThread(QImage image);

    QString _title;
    QString _subtitle;
    bool _hasCover = false;
    bool _failed = false;
    // Fitted to the tile on a worker: the backdrop fills it, the cover is shown whole.
    ui::PictureCut _backdrop{this, ui::PictureCut::Fit::cover};
    ui::PictureCut _cover{this, ui::PictureCut::Fit::contain};
    std::shared_ptr<ui::NasImageTicket> _backdropTicket;
    std::shared_ptr<ui::NasImageTicket> _coverTicket;
    std::function<void()> _onTap;
};

// A tappable bar of the home page: an icon on its accent colour, a bold title over a subtitle, a chevron.
class PhotoPromptBar : public QWidget {
    Q_OBJECT
public:
    PhotoPromptBar(ui::NasIcon icon, std::optional<QColor> accent, const QString& title, const QString& subtitle, std::function<void()> onTap,
                   QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::NasIcon _icon;
    std::optional<QColor> _accent;
    QString _title;
    QString _subtitle;
    std::function<void()> _onTap;
};

// The dashboard's card frame: a raised surface with rounded corners and a thin outline.
class PhotoHomeCard : public QWidget {
    Q_OBJECT
public:
    explicit PhotoHomeCard(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The search entry of the home page: takes no typing, a click anywhere opens the timeline.
class PhotoHomeSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit PhotoHomeSearchBar(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> _onTap;
};

// Four equal slots, tops aligned; slots without a tile stay empty and tiles after the fourth are left out. Where
// four would be narrower than a tile's title and date need (a phone), the slots stand two by two.
class PhotoTileRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 12;
    static constexpr int kNarrowestTile = 150;

    explicit PhotoTileRow(const std::vector<QWidget*>& tiles, QWidget* parent = nullptr);
    int columns() const { return _columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    std::vector<QWidget*> _slots;
    int _tiles = 0;  // the slots that hold a tile, first
    int _columns = 0;
};

QWidget* photoFourColumnRow(const std::vector<QWidget*>& tiles);

}  // namespace nas

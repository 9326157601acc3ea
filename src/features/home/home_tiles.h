#pragma once

#include "features/home/home_model.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/nas_theme.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace nas {

// A thin bar of a ratio 0..1.
class HomeRatioBar : public QWidget {
    Q_OBJECT
public:
    explicit HomeRatioBar(double ratio, QWidget* parent = nullptr);
    double ratio() const { return _ratio; }
    void setRatio(double ratio);
    QSize sizeHint() const override { return {100, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _ratio;
};

// The content of a load or disk tile: label row, value, and the bar or the caption. The value's type shrinks (down
// to a floor) until it fits `contentWidth` when that is given; stale figures are drawn in the secondary colour.
// A tile with the same parts is shown again in place: only what changed is set, nothing when nothing did.
class HomeTileContent : public QWidget {
    Q_OBJECT
public:
    HomeTileContent(const HomeTile& tile, ui::NasIcon icon, int contentWidth = 0, bool stale = false, QWidget* parent = nullptr);
    const HomeTile& tile() const { return _tile; }
    // Whether `tile` has the parts (share, bar, caption) this content was built with.
    bool hasPartsOf(const HomeTile& tile) const;
    // Shows `tile`, which must have the same parts.
    void setTile(const HomeTile& tile, bool stale);

private:
    HomeTile _tile;
    bool _stale;
    int _contentWidth;
    ui::NasElidedLabel* _label;
    ui::NasElidedLabel* _share = nullptr;
    ui::NasElidedLabel* _value;
    HomeRatioBar* _bar = nullptr;
    ui::NasElidedLabel* _caption = nullptr;
};
// The largest pixel size from `preferred` down to `floor` at which `text` in bold fits `width`.
int homeValuePixelSize(const QString& text, int width, int preferred = 18, int floor = 11);

// An application tile: tinted icon box and name; a tap opens the app. In grid mode a press held for 500 ms
// starts dragging its id, and a drop of another app's id asks to move that app here.
class HomeAppTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    static inline const char* kMimeType = "application/x-nas-app-id";

    HomeAppTile(const QString& appId, double width, double box, bool draggable, std::function<void()> onTap,
                std::function<void(const QString& dragged)> onDrop, QWidget* parent = nullptr);
    const QString& appId() const { return _appId; }
    bool isDropHighlighted() const { return _dropHover; }
    // What an app's tile paints: its tint, and its icon in a colour that reads on the tint over the page.
    static constexpr double kIconContrast = 3.0;
    static QColor tileFill(const QString& appId, const ui::NasTheme& theme);
    static QColor iconColor(const QString& appId, const ui::NasTheme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static constexpr int kNameLines = 2;
    static QFont nameFont(QFont font);
    QString shownName() const;
    QRectF nameRect() const;
    void startDrag();

    QString _appId;
    double _box;
    bool _draggable;
    bool _dragging = false;
    bool _dropHover = false;
    std::function<void()> _onTap;
    std::function<void(const QString&)> _onDrop;
    QTimer _longPress;
};

}  // namespace nas

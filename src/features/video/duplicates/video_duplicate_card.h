#pragma once

// One copy of a duplicate group: its frame (fan art or the generated poster), a selection toggle, its corner
// badges, the title, a facts line (size, dimensions, code, part) and its modification date.

#include "nas_core/api/models/video_series.h"

#include <QWidget>

#include <functional>

namespace nas {

class ApiSession;

namespace ui {
class NasIconButton;
class NasImageLoader;
}  // namespace ui

// The grid of a group at width `width`: columns and card width. Wide pages (600 and more) use larger cards.
struct DuplicateGridMetrics {
    int columns = 1;
    double cardWidth = 0;
};
DuplicateGridMetrics duplicateGridMetrics(double width);

// The frame of a copy: its fan art at `decodeWidth` (no size part below 1), or the generated poster without art.
QString duplicateArtUrl(const QString& baseUrl, const VideoDuplicateItem& item, int decodeWidth);
// "1.2 GB · 1920×1080 · ABC-123 · CD1"; "Unknown" dimensions when one is missing.
QString duplicateFactsLine(const VideoDuplicateItem& item);

class VideoDuplicateCard : public QWidget {
    Q_OBJECT
public:
    VideoDuplicateCard(ApiSession& session, VideoDuplicateItem item, double width, bool selected, std::function<void()> onToggle,
                       std::function<void()> onOpen, ui::NasImageLoader* loader = nullptr, QWidget* parent = nullptr);

    const VideoDuplicateItem& item() const { return _item; }
    bool selected() const { return _selected; }
    ui::NasIconButton* toggle() const { return _toggle; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VideoDuplicateItem _item;
    bool _selected;
    std::function<void()> _onOpen;
    ui::NasIconButton* _toggle;
};

}  // namespace nas

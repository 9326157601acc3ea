#pragma once

// The pieces of the video home's rows: a titled horizontal strip and the tile of one video source.

#include "nas_core/api/models/video_items.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace nas {

class ApiSession;

namespace ui {
class NasIconView;
class NasImageLoader;
}  // namespace ui

// A section: its title in bold over a horizontal strip `height` high whose cards sit 8 apart. `strip` is set to
// the strip's layout; the caller adds the cards.
QWidget* makeVideoHomeSection(const QString& title, int height, QHBoxLayout*& strip);

// A video source (library) on the home: its cover, name, item count and, when its share is offline, a warning.
// A click opens it.
class VideoHomeSourceTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 210;
    static constexpr int kHeight = 92;

    VideoHomeSourceTile(ApiSession& session, const VideoHomeSource& source, std::function<void()> onOpen,
                        ui::NasImageLoader* images = nullptr, QWidget* parent = nullptr);

    // The cover address the tile asked for; empty when it shows the movie icon.
    const QString& coverUrl() const { return _coverUrl; }
    bool showsOffline() const { return _offline; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> _onOpen;
    QString _coverUrl;
    bool _offline = false;
    ui::NasIconView* _placeholder = nullptr;
};

}  // namespace nas

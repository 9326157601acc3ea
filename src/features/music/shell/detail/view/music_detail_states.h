#pragma once

#include <QWidget>

#include <functional>

namespace nas::music {

// A detail page that could not load: an album mark, the message and "重试".
class MusicDetailErrorView : public QWidget {
public:
    MusicDetailErrorView(const QString& message, std::function<void()> retry, QWidget* parent = nullptr);
};

// The grey outline of a detail page while it loads: the cover, title lines and buttons beside the track rows
// (wide), or above them (narrow).
class MusicDetailSkeleton : public QWidget {
public:
    static constexpr int kTrackRows = 8;

    explicit MusicDetailSkeleton(bool wide, QWidget* parent = nullptr);
    bool wide() const { return _wide; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _wide;
};

}  // namespace nas::music

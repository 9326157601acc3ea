#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>

namespace nas {

namespace ui {
class NasImageLoader;
class NasImageTicket;
}  // namespace ui

// The large photo of a chapter-book day: painted from the shared loader (a cached photo shows at once), a drag
// that ends at 120 px/s or faster steps one photo, and so does each horizontal wheel gesture.
class PhotoChapterStage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSwipeSpeed = 120;  // pixels per second
    static constexpr int kDecodeWidth = 1200;

    PhotoChapterStage(ui::NasImageLoader& loader, QMap<QString, QString> headers, std::function<void(int step)> onStep, QWidget* parent = nullptr);
    ~PhotoChapterStage() override;

    void setUrl(const QString& url);
    const QString& url() const { return _url; }
    bool loaded() const { return !_image.isNull(); }
    bool failed() const { return _failed; }

    // The step a drag ends in: none under the swipe speed; a swipe to the right (0 or more) shows the previous photo.
    static int stepOfDrag(double velocity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ui::NasImageLoader& _loader;
    QMap<QString, QString> _headers;
    std::function<void(int)> _onStep;
    QString _url;
    QImage _image;
    bool _failed = false;
    std::shared_ptr<ui::NasImageTicket> _ticket;
    QPointF _pressAt;
    QElapsedTimer _pressTime;
    QElapsedTimer _lastWheel;
};

}  // namespace nas

#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace nas::ui {
class NasImageTicket;
}

namespace nas::music {

// A server image scaled to cover its box, with the signed-in user's headers. While it loads: a dark wash with a
// music note; without an address (error "empty") or when loading fails, the owner's fallback is painted instead.
class CustomNetworkImage : public QWidget {
public:
    enum class State { loading, loaded, fallback };
    using Fallback = std::function<void(QPainter& painter, const QRectF& box, const QString& error)>;

    CustomNetworkImage(QString url, Fallback fallback, double radius = 0, QWidget* parent = nullptr);
    ~CustomNetworkImage() override;

    // Another address (the same one changes nothing).
    void setUrl(const QString& url);
    const QString& url() const { return _url; }
    State state() const { return _state; }
    const QString& error() const { return _error; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();

    QString _url;
    Fallback _fallback;
    double _radius;
    State _state = State::loading;
    QString _error;
    QImage _image;
    int _loadedWidth = 0;
    bool _inFlight = false;
    std::shared_ptr<ui::NasImageTicket> _ticket;
};

// Paints `image` scaled to cover `box`, centred.
void paintCoverFit(QPainter& painter, const QImage& image, const QRectF& box);
// The same inside corners of `radius`, filled as one shape (much cheaper than clipping to a rounded path).
void paintRoundedCoverFit(QPainter& painter, const QImage& image, const QRectF& box, double radius);

}  // namespace nas::music

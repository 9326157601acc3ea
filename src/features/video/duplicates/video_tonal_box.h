#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace nas {

// A row on a tint with rounded corners (`radius`, or half the height for a pill), for small chips; the caller fills
// its row. The surface tint is the theme's highest surface colour, the primary tint a light wash of the primary.
class VideoTonalBox : public QWidget {
public:
    enum class Tint { surface, primary };

    VideoTonalBox(QMargins padding, std::optional<double> radius, Tint tint = Tint::surface, QWidget* parent = nullptr);
    QHBoxLayout* row() const { return _row; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* _row;
    std::optional<double> _radius;
    Tint _tint;
};

}  // namespace nas

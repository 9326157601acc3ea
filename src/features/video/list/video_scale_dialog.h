#pragma once

#include "nas_ui/feedback/nas_dialog_frame.h"

#include <optional>

class QLabel;
class QSlider;

namespace nas {

// The poster size of a library grid: a slider from 70 % to 115 % in steps of 5 with the value as percent text and
// a reset to 100 %. Accepted with OK; the caller reads the edited scale.
class VideoScaleDialog : public ui::NasDialogFrame {
    Q_OBJECT
public:
    VideoScaleDialog(double scale, QWidget* parent);

    double scale() const { return _scale; }
    void setScale(double scale);
    QSlider* slider() const { return _slider; }
    QLabel* percentLabel() const { return _percent; }

private:
    double _scale;
    QSlider* _slider;
    QLabel* _percent;
};

// Opens the dialog over `context` starting at `current`: the edited scale when confirmed, none on any other close.
QCoro::Task<std::optional<double>> askVideoPosterScale(QWidget* context, double current);

}  // namespace nas

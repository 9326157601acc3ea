#pragma once

#include "nas_ui/theme/style_spec.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace nas::ui {

// Draws the soft shadows of `owner`'s box just below it in its parent, outside the owner's bounds, so that
// shadows take no layout room. Follows the owner's geometry and visibility.
class NasShadowLayer : public QWidget {
public:
    explicit NasShadowLayer(QWidget* owner);
    void setShadows(std::vector<NasShadow> shadows, double radius);
    const std::vector<NasShadow>& shadows() const { return shadows_; }
    double radius() const { return radius_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> owner_;
    std::vector<NasShadow> shadows_;
    double radius_ = 0;
};

}  // namespace nas::ui

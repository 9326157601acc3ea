#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <optional>

namespace nas::ui {

class NasShadowLayer;

// A style-aware container: translucent fill, 1-pixel border, shadows, and in blurring styles a frosted
// backdrop (the page backdrop behind it, blurred with the style's sigma and clipped to its rounded box).
class NasPanel : public QWidget {
    Q_OBJECT
public:
    explicit NasPanel(QWidget* child = nullptr, QMargins padding = {}, std::optional<double> radius = std::nullopt,
                      std::optional<QColor> border = std::nullopt, QWidget* parent = nullptr);

    void setChild(QWidget* child);
    // Without an explicit radius: this fraction of the style's panel radius (1 by default).
    void setRadiusFactor(double factor);
    double effectiveRadius() const;
    QColor effectiveBorder() const;
    // Sigma of the frosted layer drawn by the last paint; 0 when none was drawn.
    double lastBlurSigma() const { return lastBlurSigma_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool shadowsMatchStyle() const;
    void applyStyleShadows();

    NasShadowLayer* shadows_;
    QWidget* child_ = nullptr;
    std::optional<double> radius_;
    double radiusFactor_ = 1;
    std::optional<QColor> border_;
    double lastBlurSigma_ = 0;
};

}  // namespace nas::ui

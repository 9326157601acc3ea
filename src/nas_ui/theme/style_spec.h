#pragma once

#include "nas_ui/theme/color_scheme.h"
#include "nas_ui/theme/style_ids.h"

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace nas::ui {

struct NasShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    bool operator==(const NasShadow&) const = default;
};

enum class NasBackdropKind { aurora, flat, mica };

// The page backdrop of a style: built from the dark flag and the primary colour.
struct NasBackdrop {
    NasBackdropKind kind = NasBackdropKind::aurora;
    bool dark = false;
    QColor primary;
    void paint(QPainter& painter, const QRectF& area) const;
    // The colours where its glows are strongest (opaque), alone and where they meet: text that stands on the backdrop
    // reads on these.
    std::vector<QColor> glowPeaks() const;
    bool operator==(const NasBackdrop&) const = default;
};

// The resolved look of one style for one brightness and colour scheme.
struct NasStyleSpec {
    double panelRadius = 0;
    QColor panelColor;
    QColor borderColor;
    double blurSigma = 0;
    std::vector<NasShadow> panelShadows;
    QColor selectionColor;
    QMarginsF pagePadding;
    double cardRadius = 0;
    std::vector<NasShadow> hoverShadows;
    NasBackdrop background;
    QColor baseColor;
    bool operator==(const NasStyleSpec&) const = default;
};

using NasStyleSpecPtr = std::shared_ptr<const NasStyleSpec>;

// A fresh spec object on every call (scopes compare specs by identity).
NasStyleSpecPtr nasStyleSpec(NasUiStyle style, NasBrightness brightness, const NasColorScheme& scheme);

}  // namespace nas::ui

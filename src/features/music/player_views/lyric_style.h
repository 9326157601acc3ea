#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

#include <optional>

namespace nas::music {

struct LyricTextStyle {
    std::optional<qreal> fontSize;
    QFont::Weight weight = QFont::Normal;
    std::optional<QColor> color;

    QFont font(const QFont& base) const;
};

// Heights over which a lyric list fades out at its upper and lower edges.
struct FadeRange {
    qreal top = 0;
    qreal bottom = 0;

    QString debugText() const;
};

// How both lyric views draw their lines.
struct LyricStyle {
    LyricTextStyle normal, active, translation;
    Qt::Alignment textAlign = Qt::AlignLeft;  // left or centre
    bool crossAxisCentre = false;             // the translation under the line: centred or at its start
    std::optional<FadeRange> fade;
    QMargins listPadding;
    QMargins linePadding;
};

// The full-screen player's lyric look on a theme whose text colour is `onSurface`.
LyricStyle musicStageLyricStyle(const QColor& onSurface);
// Every row of the line-timed view: twice the active font size (18 unless set) plus the line padding.
int lyricLineHeight(const LyricStyle& style);

}  // namespace nas::music

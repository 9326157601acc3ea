#pragma once

#include "nas_ui/paint/text_color.h"

#include <QColor>
#include <QFont>
#include <QLabel>

#include <array>

#include <optional>

namespace nas::ui {

// A label with the kit's text settings: pixel size, weight, colour; one line with an ellipsis unless it wraps.
// Its text is always plain text.
class NasElidedLabel : public QLabel {
    Q_OBJECT
public:
    // A wrapping label asks for at least this many characters' width (less when its longest word is shorter).
    static constexpr int kLeastWrappedCharacters = 12;

    NasElidedLabel(const QString& text, NasTextColor color, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    // Wrapping labels grow to the height their text needs at the given width.
    void setWrapping(bool wrap);
    QColor textColor() const { return color_.resolve(this); }
    void setTextColor(NasTextColor color);
    // Where a one-line text that does not fit is cut (at its end by default).
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elideMode_; }
    // The text as painted at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A height the text took at a width, with what it was laid out from.
    struct LaidOutHeight {
        int width = -1;
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = -1;
        int dpi = 0;
        bool wrap = false;
        int height = -1;
    };
    NasTextColor color_;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
    mutable std::array<LaidOutHeight, 2> laidOut_;
    mutable std::size_t nextLaidOut_ = 0;
};

NasElidedLabel* makeLabel(const QString& text, int pixelSize, QFont::Weight weight, NasTextColor color,
                          QWidget* parent = nullptr);

}  // namespace nas::ui

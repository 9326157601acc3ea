#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

namespace nas {

// The small coloured chips in a card's corner: Chinese subtitles (or any subtitle), LTX (or uncensored), 4K.
class VideoCornerBadges : public QWidget {
    Q_OBJECT
public:
    struct Flags {
        bool chinese = false;
        bool uncensored = false;
        bool fourK = false;
        bool subtitle = false;
        bool ltx = false;
    };
    struct Chip {
        QString text;
        QColor color;
        bool operator==(const Chip&) const = default;
    };

    // The chips that the flags give, in their order.
    static std::vector<Chip> chipsOf(const Flags& flags);

    // Paints the chips in one row from `topLeft` with `base` as the font family; returns the row's size (empty
    // without chips). Cards that paint themselves use it; the widget below does the same.
    static QSizeF paintChips(QPainter& painter, const QPointF& topLeft, const std::vector<Chip>& chips, qreal scale,
                             const QFont& base);
    static QSizeF chipsSize(const std::vector<Chip>& chips, qreal scale, const QFont& base);
    // The font and the fill a chip is painted with.
    static QFont chipFont(const QFont& base, qreal scale);
    static QColor chipFill(const Chip& chip);

    explicit VideoCornerBadges(Flags flags, qreal scale = 1.0, QWidget* parent = nullptr);
    const std::vector<Chip>& chips() const { return _chips; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Chip> _chips;
    qreal _scale;
};

// Watched: a green disc with a check; not watched: a dark pill saying so, or on a card too narrow for its words a
// dark disc of the watched disc's size with a crossed-out eye.
class VideoWatchedBadge : public QWidget {
    Q_OBJECT
public:
    explicit VideoWatchedBadge(bool watched, QWidget* parent = nullptr);
    // The badge's size and painting at `topLeft`, for cards that paint themselves.
    static QSizeF badgeSize(bool watched, const QFont& base, bool compact = false);
    static void paintBadge(QPainter& painter, const QPointF& topLeft, bool watched, const QFont& base, bool compact = false);
    bool watched() const { return _watched; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _watched;
};

}  // namespace nas

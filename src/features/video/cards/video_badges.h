#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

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

    explicit VideoCornerBadges(Flags flags, qreal scale = 1.0, QWidget* parent = nullptr);
    const std::vector<Chip>& chips() const { return _chips; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont chipFont() const;
    QSizeF chipSize(const Chip& chip) const;

    std::vector<Chip> _chips;
    qreal _scale;
};

// Watched: a green disc with a check; not watched: a dark pill saying so.
class VideoWatchedBadge : public QWidget {
    Q_OBJECT
public:
    explicit VideoWatchedBadge(bool watched, QWidget* parent = nullptr);
    bool watched() const { return _watched; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont pillFont() const;

    bool _watched;
    QString _unwatchedText;
};

}  // namespace nas

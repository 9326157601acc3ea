#pragma once

#include <QWidget>

namespace nas::music {

class CustomGlassCard;

// One figure of the music cache settings on a glass card: a small faded label, 6 below it the value in a large
// bold face.
class MusicStatTile : public QWidget {
public:
    MusicStatTile(const QString& label, const QString& value, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setLabel(const QString& label);
    const QString& label() const { return _label; }
    const QString& value() const { return _value; }

private:
    class Figure;
    QString _label;
    QString _value;
    Figure* _figure;
};

// The statistics section of the cache settings: "缓存数量" and "缓存总大小", side by side 12 apart.
class MusicCacheStatTiles : public QWidget {
public:
    explicit MusicCacheStatTiles(QWidget* parent = nullptr);

    void setStats(qint64 count, qint64 totalBytes);
    MusicStatTile* countTile() const { return _count; }
    MusicStatTile* sizeTile() const { return _size; }

private:
    MusicStatTile* _count;
    MusicStatTile* _size;
};

}  // namespace nas::music

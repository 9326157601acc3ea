#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace nas::ui {
class NasImageTicket;
}

namespace nas::music {

// One of the player's packaged pictures ("assets/music/icons/..."), read once; null when there is none.
QImage musicAssetImage(const QString& assetPath);
inline const QString kMusicDefaultCover = QStringLiteral("assets/music/icons/default_cover.jpg");

// A song's cover through the shared image loader, the default cover while there is no URL or when it fails.
class MusicCoverPicture : public QObject {
    Q_OBJECT
public:
    explicit MusicCoverPicture(QObject* parent = nullptr);

    // Loads the cover decoded `decodeWidth` pixels wide; the same URL again changes nothing.
    void setUrl(const QString& url, int decodeWidth);
    const QString& url() const { return _url; }
    const QImage& image() const { return _image; }
    bool isDefault() const { return _default; }

signals:
    void changed();

private:
    QString _url;
    QImage _image;
    bool _default = true;
    std::shared_ptr<ui::NasImageTicket> _ticket;
};

}  // namespace nas::music

#pragma once

#include <QString>
#include <optional>

namespace nas {

// Server URLs of thumbnails, full-size files and live-photo motion clips for a server path. The URLs carry no
// token: callers load them with the session's authorisation headers.
class MediaUrls {
public:
    explicit MediaUrls(QString baseUrl) : _baseUrl(std::move(baseUrl)) {}

    const QString& baseUrl() const { return _baseUrl; }

    // `size` is the edge length in pixels; `at` (seconds, > 0) picks a video's poster frame.
    QString thumbnail(const QString& path, int size, std::optional<double> at = std::nullopt) const;
    QString file(const QString& path) const;
    QString livePhoto(const QString& id) const;

    // Backslashes become "/", and the path gets a leading "/".
    static QString _clean(const QString& path);

private:
    QString _baseUrl;
};

// URI component encoding: letters, digits and - _ . ! ~ * ' ( ) stay; every other UTF-8 byte is %XX.
QString encodeUriComponent(const QString& text);

}  // namespace nas

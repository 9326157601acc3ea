/*
 * Decides whether an address may be opened and in which form. checkPlayerSource sorts it into a
 * local path or a URL, and localSource or networkSource then applies the rules for that kind. Each
 * refusal goes through refuse, which stores the reason and returns nullopt.
 */
#include "core/player/player_source.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace nas {

namespace {

bool hasControlCharacters(const QString& text) {
    // U+2028 is named separately because Unicode classes it as a separator and not as a control
    // character.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control || c == QChar::LineSeparator; });
}

// Needs the slash after the colon: "C:/a.mp3" is a drive path, "C:a.mp3" is not.
bool isWindowsDrivePath(const QString& text) {
    return text.size() > 2 && text[0].isLetter() && text[1] == u':' && (text[2] == u'/' || text[2] == u'\\');
}

std::optional<PlayerSource> refuse(QString* why, QString reason) {
    *why = std::move(reason);
    return std::nullopt;
}

std::optional<PlayerSource> networkSource(const QUrl& url, QString* why) {
    if (url.host().isEmpty()) return refuse(why, QStringLiteral("the address names no host"));
    if (!url.userInfo().isEmpty()) return refuse(why, QStringLiteral("addresses with credentials are not opened"));
    // The normalised form is what was checked, so it is also what the player opens.
    return PlayerSource{url.toString(QUrl::FullyEncoded), true};
}

std::optional<PlayerSource> localSource(const QString& path, const QStringList& localFolders, QString* why) {
    // Links are resolved before the folder test, so a link cannot lead out of an allowed folder.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile()) return refuse(why, QStringLiteral("the local file does not exist"));
    for (const QString& folder : localFolders) {
        // The folder is resolved like the file, since a folder reached through a link would
        // otherwise never match the canonical path.
        const QString root = QFileInfo(folder).canonicalFilePath();
        // A folder that does not exist resolves to an empty text. Without this skip the prefix
        // would become "/", which every absolute Unix path starts with.
        if (root.isEmpty()) continue;
        // The closing slash keeps the match to whole folder names: "/data/music" admits
        // "/data/music/a.mp3" but not "/data/music2/a.mp3".
        if (canonical.startsWith(root.endsWith(u'/') ? root : root + u'/')) return PlayerSource{canonical, false};
    }
    return refuse(why, QStringLiteral("the local file is outside the player's folders"));
}

}  // namespace

std::optional<PlayerSource> checkPlayerSource(const QString& address, const QStringList& localFolders, QString* why) {
    QString ignored;
    // The helpers write through the pointer unchecked, so a caller that wants no reason gets a
    // local text in its place.
    if (!why) why = &ignored;
    if (address.isEmpty()) return refuse(why, QStringLiteral("the address is empty"));
    if (hasControlCharacters(address)) return refuse(why, QStringLiteral("the address holds control characters"));
    // Paths are taken out before URL parsing, which would read the drive letter of "C:/a.mp3" as a
    // scheme.
    if (address.startsWith(u'/') || isWindowsDrivePath(address)) return localSource(address, localFolders, why);

    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) return refuse(why, QStringLiteral("the address is not an absolute address"));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return networkSource(url, why);
    if (scheme == QLatin1String("file") && url.host().isEmpty()) return localSource(url.toLocalFile(), localFolders, why);
    return refuse(why, QStringLiteral("the scheme \"%1\" is not opened").arg(scheme));
}

}  // namespace nas

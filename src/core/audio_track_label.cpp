/*
 * Builds the one-line label of an audio track from its number, its title or language, and its
 * codec and channels, leaving out what is empty. Index 0 with no title, language "eng", codec
 * "eac3" and 6 channels gives "1 · English · E-AC3 6ch".
 */
#include "core/audio_track_label.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace nas {
namespace {

const QHash<QString, QString>& languageNames() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto add = [&t](std::initializer_list<const char*> codes, const char* name) {
            for (const char* c : codes) t.insert(QString::fromLatin1(c), QString::fromUtf8(name));
        };
        // Codes must be lower case here, because the lookup lowers the track's code first.
        add({"zh", "chi", "zho", "cmn", "chs", "cht"}, "中文");
        add({"yue"}, "粤语");
        add({"en", "eng"}, "English");
        add({"ja", "jpn"}, "日本語");
        add({"ko", "kor"}, "한국어");
        add({"fr", "fra", "fre"}, "Français");
        add({"de", "deu", "ger"}, "Deutsch");
        add({"es", "spa"}, "Español");
        add({"it", "ita"}, "Italiano");
        add({"ru", "rus"}, "Русский");
        add({"pt", "por"}, "Português");
        add({"th", "tha"}, "ไทย");
        add({"vi", "vie"}, "Tiếng Việt");
        return t;
    }();
    return table;
}

const QHash<QString, QString>& codecNames() {
    static const QHash<QString, QString> table = {
        {"truehd", "TrueHD"}, {"eac3", "E-AC3"}, {"ac3", "AC3"},       {"dts", "DTS"},  {"aac", "AAC"},
        {"flac", "FLAC"},     {"opus", "Opus"},  {"vorbis", "Vorbis"}, {"mp3", "MP3"},
    };
    return table;
}

}  // namespace

QString audioTrackLabel(int index, const std::optional<QString>& language, const QString& title, const QString& codec,
                        std::optional<int> channels, const std::optional<QString>& channelLayout) {
    QString name = title.trimmed();
    // The title wins over the language; a code missing from the table is shown as it came,
    // trimmed.
    if (name.isEmpty() && language) {
        const QString lang = language->trimmed();
        name = languageNames().value(lang.toLower(), lang);
    }
    const QString codecKey = codec.trimmed().toLower();
    // An unknown codec is shown in capitals, and an empty one stays empty and is dropped below.
    const QString codecText = codecNames().value(codecKey, codecKey.toUpper());

    QString channelText;
    // A layout that is present wins even when empty; the channel count is then not used.
    if (channelLayout) channelText = *channelLayout;
    else if (channels) channelText = QString::number(*channels) + QStringLiteral("ch");
    // The match is lazy, so each bracketed part goes by itself: "5.1(side)" becomes "5.1".
    static const QRegularExpression parenthesised(QStringLiteral("\\(.*?\\)"));
    channelText.remove(parenthesised);
    channelText = channelText.trimmed();

    QStringList detail;
    if (!codecText.isEmpty()) detail << codecText;
    if (!channelText.isEmpty()) detail << channelText;
    QStringList parts{QString::number(index + 1)};
    if (!name.isEmpty()) parts << name;
    if (!detail.isEmpty()) parts << detail.join(QLatin1Char(' '));
    return parts.join(QString::fromUtf8(" · "));
}

}  // namespace nas

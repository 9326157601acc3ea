#pragma once

// The choice of how to transcode an item before playing it: quality, codec and a subtitle to burn in.

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QWidget;

namespace nas {

struct VideoSubtitleFile;

struct TranscodeChoice {
    QString preset;
    QString codec;
    std::optional<QString> subtitle;  // a subtitle file name; none burns in nothing
    bool operator==(const TranscodeChoice&) const = default;
};

// How a subtitle file is offered: "Embedded subtitle n" for "#embedded:k", else the name with its language in
// full-width parentheses (unless the language is empty or "und"), else the name.
QString subtitleChoiceLabel(const VideoSubtitleFile& file);

// Asks for the transcode choice over `context`, starting from `initial`; none when cancelled or dismissed. The
// quality texts follow the codec chosen in the dialog; the qualities offered are those the source height allows.
QCoro::Task<std::optional<TranscodeChoice>> askTranscodeChoice(QWidget* context, int sourceHeight, TranscodeChoice initial,
                                                               std::vector<VideoSubtitleFile> subtitles);

}  // namespace nas

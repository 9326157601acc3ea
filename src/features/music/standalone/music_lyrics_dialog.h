#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/music.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <optional>

namespace nas {
class ApiSession;
}

namespace nas::music {

// The lyrics of one track as the server has them: source and tags on a first line, then the lines with their
// times. A failure shows the error with a retry.
class MusicLyricsDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    MusicLyricsDialog(ApiSession& session, MusicTrack track, QWidget* parent);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<MusicLyricsResponse>& lyrics() const { return _lyrics; }
    QCoro::Task<void> load();
    // The first line of the list: source, tags and whether the lines are timed.
    static QString headerLine(const MusicLyricsResponse& lyrics);

private:
    void showContent();

    ApiSession& _session;
    MusicTrack _track;
    bool _loading = true;
    LiveText _error;
    std::optional<MusicLyricsResponse> _lyrics;
};

}  // namespace nas::music

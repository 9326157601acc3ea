#pragma once

#include "nas_core/api/models/video_libraries.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

namespace ui {
class NasSwitch;
}

// The five switches of a library. Shown at home and scraping count as on when the server leaves them out, the
// others as off; automatic scraping needs scraping.
struct VideoLibrarySwitches {
    bool showInHome = true;
    bool scrapeEnabled = true;
    bool autoScrape = false;
    bool autoSubtitle = false;
    bool audioNormalize = false;

    static VideoLibrarySwitches of(const VideoLibraryItem& library);
    VideoLibraryFlagsBody body(const QString& id) const;
};

// The switch dialog of one library; saving closes it with the switches as shown.
class VideoLibrarySwitchesDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    VideoLibrarySwitchesDialog(QWidget* parent, const VideoLibraryItem& library);

    const VideoLibrarySwitches& values() const { return _values; }
    ui::NasSwitch* switchOf(const char* name) const;
    void setScrapeEnabled(bool on);

private:
    VideoLibrarySwitches _values;
};

// The switches the user saved, or none when the dialog was cancelled or dismissed.
QCoro::Task<std::optional<VideoLibrarySwitches>> showVideoLibrarySwitches(QWidget* context, const VideoLibraryItem& library);

}  // namespace nas

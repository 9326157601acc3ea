#pragma once

// Detail pages of the video area open in one of two ways. From inside the video shell they become overlay entries
// that the shell draws over its content, so that the side navigation stays visible and the shell's back closes
// them. From anywhere else (a page routed above the shell, another window, no video shell alive) they are pushed as
// full-window pages.

#include "shell/full_window_route.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace nas {

// Builds the page of an overlay or of a pushed route; `embedded` is true for an overlay (the page then draws no
// app bar of its own).
using VideoPageBuilder = std::function<QWidget*(bool embedded)>;

// One overlay. Entries with one key show the same page: "video:" + item id, "series:" + name, "person:" + kind +
// ":" + name, "jpactor:" + library id + ":" + name, "collection:" + id, "smart:" + album key.
struct VideoDetailEntry {
    QString key;
    // Called whenever the shell (re)builds the overlay: a covered entry keeps no page, and going back builds it
    // afresh from what the builder captured.
    VideoPageBuilder builder;
};

// The process-wide stack of overlays of the video shell.
class VideoDetailRouter : public QObject {
    Q_OBJECT
public:
    static VideoDetailRouter& instance();

    // Pushes the entry, unless the top entry has the same key (then nothing happens and nothing is redrawn).
    void open(VideoDetailEntry entry);
    // The shown entry; null when the stack is empty.
    const VideoDetailEntry* top() const { return _entries.empty() ? nullptr : &_entries.back(); }
    const std::vector<VideoDetailEntry>& entries() const { return _entries; }
    // Removes the top entry, if any.
    void back();
    // Removes every entry; tells a change only when there was one.
    void closeAll();
    // Empties the stack without telling (the shell is going away).
    void reset() { _entries.clear(); }
    // Counts the changes the shell must draw.
    int changes() const { return _changes; }

    // Whether a page opened from `context` can be an overlay: a shell is alive and `context` sits in the shell's
    // window under the same full-window route as the shell (or under none, like the shell).
    bool embeddableFrom(const QWidget* context) const;

    // The shell's side of the contract: alive or not, and where it lives.
    bool shellActive() const { return _shellActive; }
    void setShellActive(bool active);
    // Records the route and window of the shell; called again whenever the shell moves.
    void recordShellRoute(const QWidget* shell);
    FullWindowRoute* shellRoute() const { return _shellRoute; }

    // The movie-code libraries, replaced as a whole by the shell whenever it loads the libraries.
    void setJpLibraryIds(QSet<QString> ids) { _jpLibraryIds = std::move(ids); }
    bool isJpLibrary(const QString& libraryId) const { return _jpLibraryIds.contains(libraryId); }

signals:
    void changed(int changes);

private:
    void tell();

    std::vector<VideoDetailEntry> _entries;
    int _changes = 0;
    bool _shellActive = false;
    bool _shellRouteRecorded = false;
    QPointer<FullWindowRoute> _shellRoute;
    QPointer<QWidget> _shellWindow;
    QSet<QString> _jpLibraryIds;
};

// Opens the page under `key`: as an overlay when `context` is embeddable (completes at once), else pushed as a
// full-window page over `context` (completes when that page closes).
QCoro::Task<void> openVideoPage(QWidget* context, QString key, VideoPageBuilder builder);
// The same for a caller that always sits inside the shell whenever a shell exists: it only asks whether a shell is
// alive, not where the caller is.
QCoro::Task<void> openVideoPageOn(QWidget* navigator, QString key, VideoPageBuilder builder);

}  // namespace nas

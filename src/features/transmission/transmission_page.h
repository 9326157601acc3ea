#pragma once

#include "core/live_text.h"
#include "features/transmission/torrent_listing.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

class QScrollArea;

namespace nas {

class ApiSession;

namespace ui {
class NasImageLoader;
}

// The torrents of the server's download daemon in three sections (downloading, paused, uploading), with
// selection, pause / resume / remove, the daemon's web interface, and a quiet refresh every 5 seconds while the
// page is shown.
class TransmissionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshInterval{5000};

    // `posters` loads the poster images (null: the shared loader).
    explicit TransmissionPage(ApiSession& session, std::chrono::milliseconds refreshInterval = kRefreshInterval,
                              ui::NasImageLoader* posters = nullptr, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    // Listings still waiting for their answer, overtaken ones included.
    int listingsInFlight() const { return _listingsInFlight; }
    QString error() const { return *_error; }
    const QString& modeLabel() const { return _modeLabel; }
    bool daemonOk() const { return _listing.ok; }
    const std::vector<TorrentItem>& torrents() const { return _listing.torrents; }
    // Selected hashes in the order they were picked.
    const QStringList& selection() const { return _selection; }

    // A full listing (the refresh button, the retry button).
    void refresh();
    void toggleSelected(const QString& hash);
    // Selects every torrent that is shown; one of an unknown status is in no section and stays unselected.
    void selectAll();
    void clearSelection();
    // Runs "pause", "resume" or "remove" on `hashes`, then lists again.
    QCoro::Task<void> runAction(QStringList hashes, QString action, bool deleteLocalData = false);
    // Asks, then removes `hashes` (with their data when the user ticked that).
    QCoro::Task<void> confirmRemove(QStringList hashes);
    void openWebUi();
    // The web interface's address; none when the server's path would lead off this server.
    std::optional<QUrl> webUiUrl() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load(bool silent);
    QCoro::Task<void> tick();
    void apply(TorrentListing listing);
    void syncCompleted();
    void scheduleRebuild();
    void rebuild();
    void build();
    QWidget* buildBatchBar();
    QWidget* buildContent();
    QWidget* buildList();
    QWidget* buildSection(TorrentSection section, const QString& title, const QString& hint);
    QList<const TorrentItem*> torrentsIn(TorrentSection section) const;
    void replaceSlot(QWidget*& slot, QWidget* next, int index);

    ApiSession& _session;
    ui::NasImageLoader* _posters;
    bool _loading = true;
    LiveText _error;
    TorrentListing _listing;
    QString _modeLabel;
    QStringList _selection;
    QSet<QString> _completed;
    ui::LatestAnswerGuard _listings;
    int _listingsInFlight = 0;
    bool _rebuildPending = false;
    bool _builtCompact = false;
    QWidget* _header = nullptr;
    QWidget* _bar = nullptr;
    QWidget* _content = nullptr;
};

}  // namespace nas

#pragma once

#include "features/video/settings/video_library_form.h"
#include "nas_core/api/models/video_libraries.h"
#include "features/video/pages/video_page_body.h"
#include "nas_ui/scope/kept_text.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiClient;
class ApiSession;

// The server's video libraries in the user's order: add, edit, delete, reorder by the cards' drag handles, rescan,
// per-library switches and a reachability check of share sources. `onChanged` runs after every change that
// the video navigation must follow (switches, deletion, creation or edit, reordering), not after a probe or scan.
class VideoLibrarySettingsPage : public QWidget {
    Q_OBJECT
public:
    VideoLibrarySettingsPage(ApiSession& session, std::function<void()> onChanged, QWidget* parent = nullptr);

    bool loading() const { return _list.loading; }
    bool busy() const { return _busy; }
    std::optional<QString> error() const { return _list.error.text(); }
    const std::vector<VideoLibraryItem>& libraries() const { return _libraries; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _add();
    QCoro::Task<void> _edit(VideoLibraryItem library);
    QCoro::Task<void> _save(VideoLibraryForm form, std::optional<VideoLibraryItem> existing = std::nullopt);
    QCoro::Task<void> _flags(VideoLibraryItem library);
    QCoro::Task<void> _probe(VideoLibraryItem library);
    QCoro::Task<void> _scan(VideoLibraryItem library);
    QCoro::Task<void> _remove(VideoLibraryItem library);
    // Moves the library at `from` to `to` (its index after the move) and sends every library's new order.
    QCoro::Task<void> _reorder(int from, int to);

    // Where a card dropped at `globalY` lands: the number of the other cards whose middle lies above it.
    int dropIndex(int from, int globalY) const;

private:
    // Sends one of the page's own requests; its answer is the text key of the message on success.
    using BusySend = std::function<QCoro::Task<QString>(const ApiClient&)>;
    // Runs `send` while the page is marked busy (nothing when it already is): on success the message, a reload and,
    // when `tellsNavigation`, onChanged; a failure is told with `failureKey`.
    QCoro::Task<void> runBusy(BusySend send, const char* failureKey, bool tellsNavigation);
    void rebuild();
    QWidget* _libCard(const VideoLibraryItem& library);
    // A text as it is (a server's message), or a translated one, read again when the language changes while it shows.
    void say(const QString& text);
    void say(ui::TextSource text);
    void sayFailure(const char* key, const std::exception_ptr& failure);

    ApiSession& _session;
    std::function<void()> _onChanged;
    VideoLoadState _list;
    bool _busy = false;
    std::vector<VideoLibraryItem> _libraries;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
    std::vector<QWidget*> _cards;
};

}  // namespace nas

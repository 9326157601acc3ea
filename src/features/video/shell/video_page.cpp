#include "features/video/shell/video_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/folders/video_image_library_page.h"
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "shell/full_window_route.h"

#include <QPointer>
#include <QVBoxLayout>

namespace nas {

QWidget* makeVideoPage(ApiSession& session, VideoNavigate onNavigate, std::optional<QString> libraryId, bool jpMode,
                       std::optional<VideoJpFilter> jpFilter) {
    if (libraryId && !libraryId->isEmpty()) {
        auto* list = new VideoListView(session, {.scope = {.libraryId = libraryId}, .embedded = true, .jpMode = jpMode,
                                                 .jpFilter = std::move(jpFilter)});
        list->setObjectName(QStringLiteral("video-lib-") + *libraryId);
        return list;
    }
    auto* home = new VideoHomePage(session, std::move(onNavigate));
    home->setObjectName(QStringLiteral("video-home"));
    return home;
}

VideoHomePage::VideoHomePage(ApiSession& session, VideoNavigate onNavigate, QWidget* parent)
    : QWidget(parent), _session(session), _onNavigate(std::move(onNavigate)) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(20, 16, 20, 16);
    _column->setSpacing(12);
    _column->addWidget(ui::makeLabel(nas::tr(QStringLiteral("video.nav.libraries")), 18, QFont::DemiBold, ui::NasTextColor::onSurface()));
    _column->addStretch(1);
    runDetached(load());
}

void VideoHomePage::openLibrary(const QString& id, const QString& name, const QString& libType) {
    if (_onNavigate) {
        _onNavigate(QStringLiteral("lib:") + id);
        return;
    }
    QWidget* page = nullptr;
    if (libType == QLatin1String("jp_movie"))
        page = new VideoJpActorPage(_session, SettingsStore::instance(), false, id);
    else if (libType == QLatin1String("image") || libType == QLatin1String("mixed"))
        page = new VideoImageLibraryPage(_session, SettingsStore::instance(), id, name, false);
    else
        page = new VideoListView(_session, {.scope = {.libraryId = id}, .title = name});
    runDetached(pushFullWindowPage(this, page));
}

QCoro::Task<void> VideoHomePage::load() {
    QPointer<VideoHomePage> self(this);
    const auto ticket = _loads.next();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::vector<VideoLibraryItem> libraries;
    std::optional<QString> failure;
    try {
        QCoro::Task<VideoLibraryListResponse> asking = client->videoLibraryList();
        libraries = (co_await std::move(asking)).items;
    } catch (...) {
        failure = errorMessageOf(std::current_exception());
    }
    if (!self || !_loads.isLatest(ticket)) co_return;
    _loading = false;
    if (_body) ui::discardWidget(_body);
    if (failure) {
        _body = new ui::NasErrorState(*failure, [this] { runDetached(load()); }, nas::tr(QStringLiteral("common.retry")));
    } else {
        show(libraries);
        co_return;
    }
    _column->insertWidget(1, _body);
}

void VideoHomePage::show(const std::vector<VideoLibraryItem>& libraries) {
    _body = new QWidget;
    auto* flow = new ui::NasFlowLayout(10, _body, 10);
    for (const VideoLibraryItem& library : libraries) {
        const QString id = library.id, name = library.name, type = library.libType;
        auto* button = new ui::NasButton(name, ui::NasButton::Variant::outlined, [this, id, name, type] { openLibrary(id, name, type); });
        button->setObjectName(QStringLiteral("videoLibrary:") + id);
        flow->addWidget(button);
    }
    _column->insertWidget(1, _body);
}

}  // namespace nas

/*
 * Puts a track list over a music page and gives each such overlay a list controller of its own. A
 * shared overlay controller holds the payload that says which list to show; a change of it makes
 * the host build a new overlay or drop the current one. The overlay's back action only closes that
 * controller, and the change of payload does the rest. The history page uses the same overlay
 * directly, without host or payload.
 */
#include "features/music/shell/sub_list/view/music_sub_list_overlay.h"

#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_overlay_controller.h"

namespace nas::music {

namespace {

// Counts up from 1 for the life of the process. The counter has no lock, so overlays have to be
// made on one thread, as widgets are anyway.
quint64 nextOverlayKey() {
    static quint64 made = 0;
    return ++made;
}

// Looks the tag up before making a controller, so one already registered under it is reused and
// the arguments then have no effect.
std::shared_ptr<MusicSubListController> registeredController(const MusicSubListOverlayArgs& args, const QString& tag) {
    auto& registry = MusicRegistry::instance();
    if (auto existing = registry.find<MusicSubListController>(tag)) return existing;
    return registry.put(std::make_shared<MusicSubListController>(
                            MusicSubListSortBy::filename, args.kind, args.name,
                            MusicSubListOptions{.isHistory = args.isHistory, .seriesIndexId = args.seriesIndexId}),
                        tag);
}

}  // namespace

QString MusicSubListOverlay::pagedTag(const MusicSubListOverlayArgs& args, quint64 unique) {
    // The second flag and the sort pair are fixed for every overlay; they only make the tag.
    const QStringList parts = {QStringLiteral("music_sub_list"),
                               args.kind,
                               args.name,
                               QString::number(args.seriesIndexId.value_or(0)),
                               args.isHistory ? QStringLiteral("true") : QStringLiteral("false"),
                               QStringLiteral("false"),
                               QStringLiteral("filename"),
                               QStringLiteral("asc"),
                               QString::number(unique)};
    // The first overlay, for a series "Foo" with id 7, gets
    // "music_sub_list_series_Foo_7_false_false_filename_asc_1"; a missing series id counts as 0.
    return parts.join(u'_');
}

// The arguments are copied rather than moved, because pagedTag() reads them in the same call and
// the order of evaluation is not fixed.
MusicSubListOverlay::MusicSubListOverlay(MusicSubListOverlayArgs args, QWidget* parent)
    : MusicSubListOverlay(args, pagedTag(args, nextOverlayKey()), parent) {}

// Only `onClose` is moved out of the arguments, which registeredController() doesn't read. The tag
// can be moved afterwards, since the base class is initialised before the member.
MusicSubListOverlay::MusicSubListOverlay(MusicSubListOverlayArgs args, QString tag, QWidget* parent)
    : MusicSubListScaffold(registeredController(args, tag), std::move(args.onClose), parent), _controllerTag(std::move(tag)) {
    setObjectName(QStringLiteral("musicSubListOverlay"));
}

MusicSubListOverlay::~MusicSubListOverlay() { MusicRegistry::instance().remove<MusicSubListController>(_controllerTag); }

void attachMusicSubListOverlay(MusicOverlayHost& host) {
    const std::shared_ptr<MusicSubListOverlayController> overlays = MusicSubListOverlayController::findOrCreate();
    // The opener captures nothing and finds the controller at each call, so it stays valid after
    // this host is gone.
    MusicListGrid::setSeriesOpener([](const QString& name, qint64 seriesId) {
        MusicSubListOverlayController::findOrCreate()->open(QStringLiteral("series"), name, seriesId);
    });
    const std::weak_ptr<MusicSubListOverlayController> weak = overlays;
    // Rebuilds the overlay from the current payload; a missing payload or controller clears it.
    const auto show = [&host, weak] {
        const auto live = weak.lock();
        const std::optional<MusicSubListPayload> payload = live ? live->payload() : std::nullopt;
        if (!payload) return host.setOverlay(nullptr);
        host.setOverlay(new MusicSubListOverlay({.kind = payload->kind,
                                                 .name = payload->name,
                                                 .seriesIndexId = payload->seriesIndexId,
                                                 .isHistory = false,
                                                 .onClose = [weak] {
                                                     if (auto still = weak.lock()) still->close();
                                                 }}));
    };
    // The connection is kept in a shared pointer so that the destroyed handler can cut it. Qt
    // would drop it by itself only after destroyed() has been sent, which is too late here.
    const auto following = std::make_shared<QMetaObject::Connection>(
        QObject::connect(overlays.get(), &MusicSubListOverlayController::payloadChanged, &host, show));
    QObject::connect(&host, &QObject::destroyed, overlays.get(), [weak, following] {
        QObject::disconnect(*following);  // the host is half gone: closing must not reach it
        if (auto live = weak.lock()) live->close();
    });
    // A payload set before this host was attached sends no further signal, so it is shown at once.
    if (overlays->payload()) show();
}

QWidget* withMusicSubListOverlay(QWidget* page) {
    auto* host = new MusicOverlayHost(page);
    // Reads the page's object name now, so that has to be set beforehand: "musicPage" gives
    // "musicPageHost".
    host->setObjectName(page->objectName() + QStringLiteral("Host"));
    attachMusicSubListOverlay(*host);
    return host;
}

// The name is the translated text of the moment. The header compares it with that same text to
// decide whether its title follows the language.
MusicSubListOverlay* makeMusicHistoryPage() {
    return new MusicSubListOverlay({.kind = QStringLiteral("history"),
                                    .name = MusicCompatTr::tr(QStringLiteral("music_menu_library_history")),
                                    .seriesIndexId = std::nullopt,
                                    .isHistory = true,
                                    .onClose = [] {
                                        if (auto main = MusicRegistry::instance().find<MusicMainController>()) main->selectPage();
                                    }});
}

}  // namespace nas::music

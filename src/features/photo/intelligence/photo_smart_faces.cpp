// The people view of the smart page: the face grid and its toolbar, a person's photos, and the corrections a
// user makes to the server's clustering (name, merge, dissolve, move a face, choose the cover).
#include "features/photo/intelligence/photo_smart_page.h"

#include "features/photo/intelligence/face_names.h"
#include "core/live_text.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "nas_core/api/client.h"
#include "nas_core/api/face_paging.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Labels an option in the cluster picker with the shown name and the counted number of photos, so
// that people with like names can be told apart.
QString optionText(const PhotoFaceClusterItem& target) {
    return PhotoSmartPage::displayName(target) + QStringLiteral(" · ") +
           countedText(QStringLiteral("photo.count"), target.size);
}

}  // namespace

// A name that is set is returned as it is, even if it is an empty string; only a cluster with no
// name at all gets one made from its id.
QString PhotoSmartPage::displayName(const PhotoFaceClusterItem& cluster) {
    if (cluster.name) return *cluster.name;
    return personShownName(cluster.id, QString());
}

// Trailing slashes are cut from the base so that the path does not begin with a double slash. The
// id is percent-encoded because it sits in a query: "a&b" becomes "a%26b" and cannot start a new
// parameter.
QString PhotoSmartPage::faceImageUrl(const QString& faceId, int size) const {
    QString base = _context.session->baseUrl();
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/api/v1/photo/face/image?id=") + QString::fromLatin1(QUrl::toPercentEncoding(faceId)) +
           QStringLiteral("&size=") + QString::number(size);
}

// Copies the first clusters in the order of _clusters, leaving out the given one, since a face or
// cluster cannot usefully move to itself. With A, B, C, D loaded, cluster A and a limit of 2 give
// B and C. The copies stay valid if _clusters is reloaded while a picker is open.
std::vector<PhotoFaceClusterItem> PhotoSmartPage::targetsOf(const PhotoFaceClusterItem& cluster, std::size_t limit) const {
    std::vector<PhotoFaceClusterItem> targets;
    for (const PhotoFaceClusterItem& other : _clusters) {
        if (targets.size() >= limit) break;
        if (other.id != cluster.id) targets.push_back(other);
    }
    return targets;
}

QWidget* PhotoSmartPage::faceToolbar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 0);
    ui::NasElidedLabel* count = ui::makeLabel(clusterCountText(), 12, QFont::Normal, ui::NasTextColor::secondary());
    count->setObjectName(QStringLiteral("clusterCount"));
    _clusterCount = count;
    row->addWidget(count, 1);
    auto* candidates = new PhotoTextButton(ui::NasIcon::autoFixHigh, t("photo.face.candidates"), [this] { runDetached(_openMergeCandidates()); });
    candidates->setObjectName(QStringLiteral("mergeCandidatesButton"));
    row->addWidget(candidates);
    auto* undo = new ui::NasIconButton(ui::NasIcon::undo, {.box = 34, .iconSize = 20, .radius = 17}, t("photo.face.mergeUndo"),
                                       [this] { runDetached(_undoMerge()); });
    undo->setObjectName(QStringLiteral("mergeUndoButton"));
    row->addWidget(undo);
    return bar;
}

// The tiles come from _faceModel, which is not filled here, while taps and menus use the row as an
// index into _clusters. Both must therefore keep the same order. With no clusters it returns a
// text instead and leaves _grid as it was.
QWidget* PhotoSmartPage::faceGrid() {
    if (_clusters.empty())
        return smartCentredText(t("ui.photo.hfadc6b"), ui::NasTextColor::secondary(), QStringLiteral("smartEmpty"));
    _grid = makeSmartTileGrid(_context.loader(), _context.authHeaders(), _faceModel, SmartTileLook::face, 132, 0.82);
    _grid->setObjectName(QStringLiteral("smartFaceGrid"));
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) {
        // _clusters may have been replaced by a shorter list since the grid was filled, so the row
        // is checked before use.
        if (row < int(_clusters.size())) runDetached(_openCluster(_clusters[size_t(row)]));
    });
    // Entries are made from the cluster found at that row when the callback runs. It returns no
    // entries if the page is gone or the row no longer exists.
    attachRowMenus(_grid, [self = QPointer<PhotoSmartPage>(this)](int row) -> std::vector<ui::NasMenuEntry> {
        if (!self || row < 0 || row >= int(self->_clusters.size())) return {};
        return self->_faceMenuEntries(self->_clusters[size_t(row)]);
    });
    return _grid;
}

// The entries share one shape: each action is a member coroutine that takes the cluster by value,
// so a new action of that signature needs only another line here.
std::vector<ui::NasMenuEntry> PhotoSmartPage::_faceMenuEntries(const PhotoFaceClusterItem& cluster) {
    QPointer<PhotoSmartPage> self(this);
    auto run = [self, cluster](QCoro::Task<void> (PhotoSmartPage::*action)(PhotoFaceClusterItem)) {
        // The cluster is passed by value into the coroutine's own frame, so the action can go on
        // waiting after the menu and this lambda are destroyed.
        return [self, cluster, action] {
            if (self) runDetached((self.data()->*action)(cluster));
        };
    };
    return {{t("ui.photo.074"), ui::NasIcon::edit, run(&PhotoSmartPage::_renameCluster)},
            {t("ui.photo.075"), ui::NasIcon::mergeType, run(&PhotoSmartPage::_mergeCluster)},
            {t("photo.face.dissolve"), ui::NasIcon::linkOff, run(&PhotoSmartPage::_dissolveCluster)},
            ui::NasMenuEntry::divider(),
            {t("photo.face.manage"), ui::NasIcon::people, run(&PhotoSmartPage::_manageFaces)}};
}

// Both face entries lead to _moveClusterPhoto; its last argument decides between taking the face
// out of the cluster (true) and asking for another cluster (false).
std::vector<ui::NasMenuEntry> PhotoSmartPage::_clusterPhotoMenuEntries(const PhotoFaceClusterItem& cluster, const PhotoRef& photo) {
    QPointer<PhotoSmartPage> self(this);
    return {{t("photo.face.setCover"), ui::NasIcon::image,
             [self, cluster, photo] {
                 if (self) runDetached(self->_setClusterCover(cluster, photo));
             }},
            {t("photo.face.removeFromCluster"), ui::NasIcon::personOff,
             [self, cluster, photo] {
                 if (self) runDetached(self->_moveClusterPhoto(cluster, photo, true));
             },
             true},
            {t("photo.face.moveToCluster"), ui::NasIcon::personAdd, [self, cluster, photo] {
                 if (self) runDetached(self->_moveClusterPhoto(cluster, photo, false));
             }}};
}

// The open cluster and the shown photos are read when the callback runs, not when it is attached.
// Rows index shownPhotos() rather than _photos. There is no menu without an open cluster or for a
// photo without a face id, because the move actions need that id.
void PhotoSmartPage::attachClusterPhotoMenus(ui::NasTileGrid* grid) {
    attachRowMenus(grid, [self = QPointer<PhotoSmartPage>(this)](int row) -> std::vector<ui::NasMenuEntry> {
        if (!self || !self->_cluster) return {};
        const std::vector<PhotoRef> shown = self->shownPhotos();
        if (row < 0 || row >= int(shown.size()) || !shown[size_t(row)].faceId) return {};
        return self->_clusterPhotoMenuEntries(*self->_cluster, shown[size_t(row)]);
    });
}

// Switches the page to the person at once with an empty list, then fills it when the faces arrive.
// The ticket and the label are both checked after the wait, so a slow answer for one person cannot
// land in another person's list.
QCoro::Task<void> PhotoSmartPage::_openCluster(PhotoFaceClusterItem cluster) {
    QPointer<PhotoSmartPage> self(this);
    const auto ticket = _listReads.next();
    const QString label = displayName(cluster);
    _label = label;
    _cluster = cluster;
    // Cleared before the rebuild, or the previous list's photos would show under the new label;
    // the loop below also appends and relies on an empty list.
    _photos.clear();
    _gates.clear();
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        std::vector<PhotoFaceItem> faces = co_await PhotoFacePaging::photoFacesAll(*client, cluster.id);
        if (!self || !listStillWanted(ticket, label)) co_return;
        // One entry per face, not per photo: a photo with two faces in this cluster appears twice,
        // each time with its own face id for the menu to act on.
        for (const PhotoFaceItem& face : faces) _photos.push_back({face.photoId, face.path, face.id});
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !listStillWanted(ticket, label)) co_return;
        // The page stays on this person with the emptied list; only the toast tells of the
        // failure.
        toast(LiveText::withFailure(QStringLiteral("common.loadFailed"), failure));
    }
}

// Asks for a name in a dialog, sends it and reloads. Cancelling, or the page going away meanwhile,
// ends it without a request.
QCoro::Task<void> PhotoSmartPage::_renameCluster(PhotoFaceClusterItem cluster) {
    QPointer<PhotoSmartPage> self(this);
    auto* dialog = new ui::NasTitledDialog(t("ui.photo.063"), this);
    dialog->setObjectName(QStringLiteral("renameClusterDialog"));
    auto* field = new QLineEdit(cluster.name.value_or(QString()));
    field->setObjectName(QStringLiteral("clusterNameField"));
    field->setPlaceholderText(t("ui.photo.064"));
    fitDialogBody(field, this);
    dialog->setBody(field);
    auto* cancel = new ui::NasButton(t("common.cancel"), ui::NasButton::Variant::text, [dialog] { dialog->reject(); });
    cancel->setObjectName(QStringLiteral("renameCancel"));
    auto* save = new ui::NasButton(t("common.save"), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); });
    save->setObjectName(QStringLiteral("renameSave"));
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(save);
    field->setFocus();
    // The text is read after the dialog has closed, when the field may already be deleted with it,
    // so it is held through a QPointer and tested below.
    const QPointer<QLineEdit> kept(field);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted || !kept || !self) co_return;
    PhotoFaceNameBody body;
    body.clusterId = cluster.id;
    // "  Ann " is sent as "Ann". A blank field is not refused but sent as an empty name.
    body.name = kept->text().trimmed();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoFaceName(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText::withFailure(QStringLiteral("photo.nameFailed"), failure));
        // Leaves without a reload, since the server did not confirm a change.
        co_return;
    }
    if (self) co_await _load();
}

// Lets the user pick one cluster and returns a copy of it, or nothing if the dialog closes without
// a choice. After the wait only the coroutine's own copy of the targets is used, so no check of
// the page is needed here; callers must check it themselves before going on.
QCoro::Task<std::optional<PhotoFaceClusterItem>> PhotoSmartPage::pickTarget(QString title, std::vector<PhotoFaceClusterItem> targets) {
    auto* dialog = new ui::NasTitledDialog(title, this);
    dialog->setObjectName(QStringLiteral("clusterPicker"));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // The dialog's result code carries the choice as index + 1, because 0 is
        // QDialog::Rejected. The third option has i = 2, ends with code 3 and is read back as
        // targets[2].
        auto* option = new ui::NasButton(optionText(targets[i]), ui::NasButton::Variant::text, [dialog, i] { dialog->done(int(i) + 1); });
        option->setObjectName(QStringLiteral("pick:") + targets[i].id);
        column->addWidget(option);
    }
    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, list);
    // Allows 40 pixels per option plus 8, up to 420: three targets ask for 128, while eleven would
    // need 448 and are held to 420 and scrolled.
    scroll->setMinimumSize(ui::NasTitledDialog::bodySizeFor(this, QSize(360, std::min(420, int(targets.size()) * 40 + 8))));
    dialog->setBody(scroll);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code < 1 || *code > int(targets.size())) co_return std::nullopt;
    co_return targets[size_t(*code - 1)];
}

// Merges this cluster into the picked one: fromId is the cluster whose menu was used and toId the
// target. With no other cluster to offer it ends silently, before any dialog.
QCoro::Task<void> PhotoSmartPage::_mergeCluster(PhotoFaceClusterItem cluster) {
    QPointer<PhotoSmartPage> self(this);
    std::vector<PhotoFaceClusterItem> targets = targetsOf(cluster, 30);
    if (targets.empty()) co_return;
    const std::optional<PhotoFaceClusterItem> target = co_await pickTarget(t("ui.photo.065"), std::move(targets));
    if (!target || !self) co_return;
    PhotoFaceMergeBody body;
    body.fromId = cluster.id;
    body.toId = target->id;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoFaceMergeResponse answer = co_await client->photoFaceMerge(body);
        if (!self) co_return;
        // The toast gets a function that builds the text, and the lambda copies only the count, so
        // it depends on neither the answer nor the page.
        toast([moved = answer.moved] { return countedText(QStringLiteral("photo.merged"), moved, QStringLiteral("moved")); });
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText::withFailure(QStringLiteral("photo.mergeFailed"), failure));
        co_return;
    }
    // Reached only after a successful merge. The page was checked after the last wait and nothing
    // has suspended since, so no further check is needed.
    co_await _load();
}

// Asks first, naming the number of photos concerned, and reloads everything only after the server
// has accepted.
QCoro::Task<void> PhotoSmartPage::_dissolveCluster(PhotoFaceClusterItem cluster) {
    QPointer<PhotoSmartPage> self(this);
    const ui::NasConfirmDialog::Texts texts{t("photo.face.dissolve"),
                                            countedText(QStringLiteral("photo.face.dissolveBody"), cluster.size),
                                            t("common.ok"), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    if (!yes || !self) co_return;
    PhotoFaceDissolveBody body;
    body.clusterId = cluster.id;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoFaceDissolve(body);
        if (!self) co_return;
        toast(ui::translated("photo.face.dissolved"));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText(failure));
        co_return;
    }
    co_await _load();
}

// The shared step behind both ways of moving a face. It returns true only if the server accepted
// the move and the page still exists, so callers refresh on true alone. With out set, toClusterId
// is left unset; otherwise the user picks the target. confirmOut asks for confirmation before
// taking a face out, and in the other case merely selects the picker's title.
QCoro::Task<bool> PhotoSmartPage::sendFaceMove(PhotoFaceClusterItem cluster, QString faceId, bool out, bool confirmOut) {
    QPointer<PhotoSmartPage> self(this);
    PhotoFaceMoveBody body;
    body.faceId = faceId;
    if (out) {
        if (confirmOut) {
            const ui::NasConfirmDialog::Texts texts{t("common.confirm"), t("photo.face.removeFromClusterConfirm"), t("common.ok"), t("common.cancel")};
            const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
            if (!yes || !self) co_return false;
        }
    } else {
        // Checked before the picker opens, so the user gets a message instead of an empty list.
        std::vector<PhotoFaceClusterItem> targets = targetsOf(cluster, 40);
        if (targets.empty()) {
            toast(ui::translated("photo.face.noOtherCluster"));
            co_return false;
        }
        const std::optional<PhotoFaceClusterItem> target = co_await pickTarget(t(confirmOut ? "photo.face.moveToCluster" : "photo.face.moveTo"), std::move(targets));
        if (!target || !self) co_return false;
        body.toClusterId = target->id;
    }
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoFaceMove(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText(failure));
        co_return false;
    }
    // The move has succeeded, but with the page gone there is nothing left to refresh, so callers
    // are told false.
    if (!self) co_return false;
    toast(ui::translated("photo.face.moved"));
    co_return true;
}

// Moves the face behind one photo of the open person, then refreshes in two steps: first the
// person's photos, so the moved face leaves the list, then the clusters, whose sizes have changed.
// The page is checked between the two because each one waits.
QCoro::Task<void> PhotoSmartPage::_moveClusterPhoto(PhotoFaceClusterItem cluster, PhotoRef photo, bool out) {
    QPointer<PhotoSmartPage> self(this);
    if (!photo.faceId || photo.faceId->isEmpty()) {
        toast(ui::translated("photo.face.noFaces"));
        co_return;
    }
    const bool moved = co_await sendFaceMove(cluster, *photo.faceId, out, true);
    if (!moved || !self) co_return;
    co_await _openCluster(cluster);
    if (self) co_await _reloadClusters();
}

// Loads the faces before making the dialog, so a failed or empty answer gives a toast and no
// dialog opens. The dialog only records which face was chosen; the actions for it start after it
// has closed.
QCoro::Task<void> PhotoSmartPage::_manageFaces(PhotoFaceClusterItem cluster) {
    QPointer<PhotoSmartPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::vector<PhotoFaceItem> faces;
    try {
        faces = co_await PhotoFacePaging::photoFacesAll(*client, cluster.id);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText::withFailure(QStringLiteral("common.loadFailed"), failure));
        co_return;
    }
    if (!self) co_return;
    if (faces.empty()) {
        toast(ui::translated("photo.face.noFaces"));
        co_return;
    }
    auto* dialog = new ui::NasTitledDialog(nas::tr(QStringLiteral("photo.face.manageTitle"), {{QStringLiteral("name"), displayName(cluster)}}), this);
    dialog->setObjectName(QStringLiteral("faceManager"));
    // Owned by the dialog and apart from the page's own models, so filling it leaves the grids
    // behind the dialog unchanged.
    auto* model = new SmartTileModel(dialog);
    std::vector<SmartTile> tiles;
    tiles.reserve(faces.size());
    for (const PhotoFaceItem& face : faces) {
        SmartTile tile;
        tile.thumbUrl = faceImageUrl(face.id, 160);
        tiles.push_back(std::move(tile));
    }
    model->setTiles(std::move(tiles));
    ui::NasTileGrid* grid = makeSmartTileGrid(_context.loader(), _context.authHeaders(), model, SmartTileLook::avatar, 96, 1.0);
    grid->setObjectName(QStringLiteral("faceManagerGrid"));
    grid->setFixedSize(ui::NasTitledDialog::bodySizeFor(this, QSize(520, 420)));
    // Holding a face (or its right click) closes the manager and offers to move that face.
    auto chosen = std::make_shared<std::optional<PhotoFaceItem>>();
    QPointer<ui::NasTitledDialog> guard(dialog);
    // Has its own copy of the faces, in tile order, so the row finds the right one. The face is
    // stored before accept(), because the code waiting on the dialog reads it afterwards; the
    // guard ignores a hold that comes once the dialog is gone.
    auto choose = [guard, chosen, faces](int row) {
        if (!guard || row < 0 || row >= int(faces.size())) return;
        *chosen = faces[size_t(row)];
        guard->accept();
    };
    // Both callbacks lead to the same choice; the first also receives a position, which is not
    // needed.
    attachRowHold(grid, [choose](int row, QPoint) { choose(row); }, choose);
    dialog->setBody(grid);
    auto* close = new ui::NasButton(t("common.close"), ui::NasButton::Variant::text, [dialog] { dialog->reject(); });
    close->setObjectName(QStringLiteral("faceManagerClose"));
    dialog->actions()->addWidget(close);
    // The result code is not used: Close leaves the chosen face empty, and that alone tells the
    // two endings apart.
    co_await ui::awaitNasDialog(dialog);
    if (!self) co_return;
    // Started detached so that the sheet opens without holding back the reload below, which runs
    // whether or not a face was chosen.
    if (*chosen) runDetached(_faceMemberActions(**chosen, cluster));
    co_await _load();
}

// Opens the sheet and ends at once, without waiting for a choice. The entries therefore hold their
// own copies of the face and the cluster and check the page when tapped.
QCoro::Task<void> PhotoSmartPage::_faceMemberActions(PhotoFaceItem face, PhotoFaceClusterItem cluster) {
    QPointer<PhotoSmartPage> self(this);
    auto move = [self, face, cluster](bool out) {
        return [self, face, cluster, out] {
            if (self) runDetached(self->moveManagedFace(face, cluster, out));
        };
    };
    ui::NasActionSheet* sheet = ui::NasActionSheet::openOver(
        {{t("photo.face.moveTo"), ui::NasIcon::arrowUpward, move(false)}, {t("photo.face.moveOut"), ui::NasIcon::personOff, move(true)}}, this);
    sheet->setObjectName(QStringLiteral("faceMemberSheet"));
    // Without this statement the function would hold no coroutine keyword and could not return its
    // Task.
    co_return;
}

// The counterpart of _moveClusterPhoto for a face chosen in the manager. It passes confirmOut as
// false, so taking a face out asks nothing more, and it reloads the whole view instead of
// reopening the person.
QCoro::Task<void> PhotoSmartPage::moveManagedFace(PhotoFaceItem face, PhotoFaceClusterItem cluster, bool out) {
    QPointer<PhotoSmartPage> self(this);
    const bool moved = co_await sendFaceMove(cluster, face.id, out, false);
    if (moved && self) co_await _load();
}

// The cover is sent as a photo id, not a face id, so this works without reading photo.faceId.
QCoro::Task<void> PhotoSmartPage::_setClusterCover(PhotoFaceClusterItem cluster, PhotoRef photo) {
    QPointer<PhotoSmartPage> self(this);
    PhotoFaceCoverBody body;
    body.clusterId = cluster.id;
    body.photoId = photo.id;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoFaceCover(body);
        if (!self) co_return;
        toast(ui::translated("photo.face.coverSet"));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText(failure));
        co_return;
    }
    // A new cover leaves the person's photo list as it is, so only the clusters are fetched again.
    co_await _reloadClusters();
}

}  // namespace nas

#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_faces.h"
#include "nas_core/api/models/photo_rules.h"
#include "nas_core/api/models/photo_semantic.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/latest_answer_guard.h"
#include "nas_ui/scope/kept_text.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace nas {

class SettingsStore;
class SmartTileModel;
namespace ui {
class NasTextController;
}
struct SmartTile;
class SubPageScope;

// The server's photo analysis in one page: people (face clusters), scenes, activities, smart rules or semantic
// search, chosen by the view name for the life of the page. A label, a person or a rule opens its photos in a
// grid that leads into the viewer; the photo area's back returns to the view.
class PhotoSmartPage : public QWidget {
    Q_OBJECT
public:
    // One photo of an open list; the face id is set for the photos of a person.
    struct PhotoRef {
        QString id;
        QString path;
        std::optional<QString> faceId;
    };

    static constexpr double kDefaultMergeSim = 0.76;

    PhotoSmartPage(PhotoContext context, SettingsStore& settings, bool embedded, QString view, QWidget* parent = nullptr);
    ~PhotoSmartPage() override;

    const QString& view() const { return _view; }
    bool loading() const { return _loading; }
    // Loads still on their way (the spinner ends with the first page of people, before the load has ended).
    int loadsRunning() const { return _loadsRunning; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<PhotoSceneTagSummaryItem>& sceneLabels() const { return _sceneLabels; }
    const std::vector<PhotoSceneSummaryItem>& activityLabels() const { return _activityLabels; }
    const std::vector<PhotoFaceClusterItem>& clusters() const { return _clusters; }
    const std::vector<PhotoSmartRule>& rules() const { return _rules; }
    const std::optional<QString>& openLabel() const { return _label; }
    const std::optional<PhotoFaceClusterItem>& openCluster() const { return _cluster; }
    const std::vector<PhotoRef>& photoList() const { return _photos; }
    const QMap<QString, QString>& gates() const { return _gates; }
    bool confidentOnly() const { return _confidentOnly; }
    SubPageScope* backScope() const { return _scope; }
    SmartTileModel* faceModel() const { return _faceModel; }
    ui::NasTileGrid* grid() const { return _grid; }

    // The photos the grid shows: only the confident ones of a scene while the switch is on.
    std::vector<PhotoRef> shownPhotos() const;

    QCoro::Task<void> _load();
    QCoro::Task<void> _reloadClusters();
    QCoro::Task<void> _openLabel(QString label);
    QCoro::Task<void> _openActivity(QString label);
    void _backToGrid();
    void setConfidentOnly(bool on);
    // Opens the viewer over the shown photos at `index`.
    void openShownPhoto(int index);

    // People (face clusters).
    static QString displayName(const PhotoFaceClusterItem& cluster);
    // The server address of the crop of one face at `size` pixels.
    QString faceImageUrl(const QString& faceId, int size) const;
    QCoro::Task<void> _openCluster(PhotoFaceClusterItem cluster);
    QCoro::Task<void> _renameCluster(PhotoFaceClusterItem cluster);
    QCoro::Task<void> _mergeCluster(PhotoFaceClusterItem cluster);
    QCoro::Task<void> _dissolveCluster(PhotoFaceClusterItem cluster);
    QCoro::Task<void> _moveClusterPhoto(PhotoFaceClusterItem cluster, PhotoRef photo, bool out);
    QCoro::Task<void> _setClusterCover(PhotoFaceClusterItem cluster, PhotoRef photo);
    QCoro::Task<void> _manageFaces(PhotoFaceClusterItem cluster);
    QCoro::Task<void> _faceMemberActions(PhotoFaceItem face, PhotoFaceClusterItem cluster);
    // Semantic search over the text of the search field.
    QCoro::Task<void> _search();
    ui::NasTextController* searchField() const { return _searchField; }
    QString searchNote() const { return *_searchNote; }
    const QStringList& searchTags() const { return _searchTags; }
    // Smart rules.
    QString _conditionsText(const PhotoSmartRuleConditions& conditions) const;
    QCoro::Task<void> _openRule(PhotoSmartRule rule);
    QCoro::Task<void> _deleteRule(PhotoSmartRule rule);
    QCoro::Task<void> _editRule(std::optional<PhotoSmartRule> rule);
    // Merge suggestions and the undo of recent merges.
    double _mergeSim() const;
    QCoro::Task<void> _openMergeCandidates();
    QCoro::Task<void> _undoMerge();
    std::vector<ui::NasMenuEntry> _faceMenuEntries(const PhotoFaceClusterItem& cluster);
    std::vector<ui::NasMenuEntry> _clusterPhotoMenuEntries(const PhotoFaceClusterItem& cluster, const PhotoRef& photo);
    // The clusters a face or a cluster can go to: every other one, at most `limit`.
    std::vector<PhotoFaceClusterItem> targetsOf(const PhotoFaceClusterItem& cluster, std::size_t limit) const;

private:
    void rebuild();
    QWidget* buildPage();
    QWidget* coverGrid(bool scenes);
    QWidget* photoGrid();
    QWidget* rulesPane();
    QWidget* searchPane();
    QWidget* faceToolbar();
    QWidget* faceGrid();
    // Right click and long press on the photos of an open person.
    void attachClusterPhotoMenus(ui::NasTileGrid* grid);
    void syncFaceModel();
    bool isPeopleView() const;
    SmartTile faceTileOf(const PhotoFaceClusterItem& cluster) const;
    QString clusterCountText() const;
    void appendClusterPage(const std::vector<PhotoFaceClusterItem>& items);
    // A snack: a text as it is (a server's message), or a translated one, read again when the language changes while it shows.
    void toast(const QString& text);
    void toast(ui::TextSource text);
    // Moves a face to a cluster the user picks, or out of any (asking first when `confirmOut`); whether it moved.
    QCoro::Task<bool> sendFaceMove(PhotoFaceClusterItem cluster, QString faceId, bool out, bool confirmOut);
    QCoro::Task<void> moveManagedFace(PhotoFaceItem face, PhotoFaceClusterItem cluster, bool out);
    struct CandidateList;
    QCoro::Task<void> mergeCandidate(PhotoFaceMergeCandidate pair, std::shared_ptr<CandidateList> list, QPointer<QWidget> dialog,
                                     std::shared_ptr<std::function<void()>> refill);
    // A 34 px round face picture, or the face icon without an id.
    QWidget* faceAvatar(const std::optional<QString>& faceId);
    QCoro::Task<void> chooseMergeSim(double value, QPointer<QWidget> dialog, std::shared_ptr<bool> requery);
    // Lets the user pick one of `targets` (none when dismissed).
    QCoro::Task<std::optional<PhotoFaceClusterItem>> pickTarget(QString title, std::vector<PhotoFaceClusterItem> targets);
    // Whether a list read may land: the newest read, for the label still open.
    bool listStillWanted(ui::LatestAnswerGuard::Ticket ticket, const QString& label) const;

    PhotoContext _context;
    SettingsStore& _settings;
    QString _view;
    std::vector<PhotoSceneTagSummaryItem> _sceneLabels;
    std::vector<PhotoSceneSummaryItem> _activityLabels;
    std::vector<PhotoFaceClusterItem> _clusters;
    std::vector<PhotoSmartRule> _rules;
    std::optional<QString> _label;
    std::optional<PhotoFaceClusterItem> _cluster;
    std::vector<PhotoRef> _photos;
    QMap<QString, QString> _gates;
    bool _confidentOnly = false;
    LiveText _searchNote;
    QStringList _searchTags;
    bool _loading = true;
    int _loadsRunning = 0;
    LiveText _error;

    ui::LatestAnswerGuard _loads;
    ui::LatestAnswerGuard _clusterReads;
    ui::LatestAnswerGuard _listReads;

    SubPageScope* _scope;
    QVBoxLayout* _slot;
    QWidget* _content = nullptr;
    SmartTileModel* _faceModel;
    SmartTileModel* _coverModel;
    SmartTileModel* _photoModel;
    ui::NasTextController* _searchField;
    QPointer<ui::NasTileGrid> _grid;
    QPointer<QLabel> _clusterCount;
};

}  // namespace nas

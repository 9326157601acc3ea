#pragma once

#include "core/live_text.h"
#include "features/photo/library/photo_date_range.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_faces.h"
#include "nas_core/api/models/photo_semantic.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLineEdit;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace nas {

// What the album dialog hands back: the trimmed name (never empty), the trimmed description, the chosen cover
// (none: the automatic one) and the rules in the order shown.
struct AlbumDraft {
    QString name;
    QString description;
    std::optional<QString> coverItemId;
    std::vector<PhotoAlbumRule> rules;
};

// The rule helpers of the dialog, apart for their tests.
// Whether `rules` holds one of the same kind, value and span.
bool albumRulesContain(const std::vector<PhotoAlbumRule>& rules, const PhotoAlbumRule& rule);
// The trimmed name of the face cluster `id` among `faces`; the "unnamed" text when it has none or is not there.
QString albumFaceName(const std::vector<PhotoFaceClusterItem>& faces, const std::optional<QString>& id);
// The chip text of a rule ("Person · Ada", "Dates · from 2024-03-05 to 2024-03-07", or an unknown kind as it is).
QString albumRuleLabel(const PhotoAlbumRule& rule, const std::vector<PhotoFaceClusterItem>& faces);
// A rule over whole days: from the first day's local midnight to 23:59:59 of the last.
PhotoAlbumRule albumDateRule(const PhotoDateRange& range);

// Creates an album (no `album`) or edits one: name, description, cover among `seedItems` and the automatic
// rules. It reads the server's people and scenes once when it opens, to offer and name them.
class PhotoAlbumDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    PhotoAlbumDialog(QWidget* parent, PhotoContext photos, std::vector<PhotoItem> seedItems, std::optional<PhotoAlbum> album);

    const std::vector<PhotoAlbumRule>& rules() const { return _rules; }
    const std::optional<QString>& coverItemId() const { return _coverItemId; }
    bool loadingFacets() const { return _loadingFacets; }
    const std::optional<AlbumDraft>& result() const { return _result; }

    // The buttons' actions (each waits for its pick dialog).
    QCoro::Task<void> _addFace();
    QCoro::Task<void> _addScene();
    QCoro::Task<void> _addDate();
    void chooseCover(std::optional<QString> itemId);
    void removeRule(int index);
    // Closes with the draft unless the name is blank.
    void submit();

signals:
    // The facets arrived (tests wait on it).
    void facetsLoaded();

private:
    QCoro::Task<void> _loadFacets();
    void appendRule(PhotoAlbumRule rule);
    QWidget* coverStrip();
    void syncCovers();
    void syncRules();

    PhotoContext _photos;
    std::vector<PhotoItem> _seedItems;
    bool _editing;
    QLineEdit* _name;
    QLineEdit* _description;
    QLabel* _counter;
    QWidget* _covers = nullptr;
    QWidget* _rulesHost;
    QScrollArea* _scroll = nullptr;
    QWidget* _faceButton;
    QWidget* _sceneButton;
    std::optional<QString> _coverItemId;
    std::vector<PhotoAlbumRule> _rules;
    std::vector<PhotoFaceClusterItem> _faces;
    std::vector<PhotoSceneTagSummaryItem> _scenes;
    LiveText _facesFailure;   // why the people could not be read (their button then says it)
    LiveText _scenesFailure;  // why the scenes could not be read
    bool _loadingFacets = true;
    std::optional<AlbumDraft> _result;
};

// The album dialog; nothing when cancelled or dismissed.
QCoro::Task<std::optional<AlbumDraft>> showAlbumDialog(QWidget* context, PhotoContext photos, std::vector<PhotoItem> seedItems,
                                                       std::optional<PhotoAlbum> album = std::nullopt);

// What the picker returns when the user asks for a new album.
inline constexpr char kAlbumPickerCreate[] = "__create__";
// The albums to add photos to, then "new album": the chosen album's id, kAlbumPickerCreate, or nothing.
QCoro::Task<std::optional<QString>> showAlbumPicker(QWidget* context, std::vector<PhotoAlbum> albums);

}  // namespace nas

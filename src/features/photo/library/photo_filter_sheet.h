#pragma once

#include "features/photo/library/photo_timeline_rules.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_faces.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QDateTime>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

// What the filter dialog hands back: server-side conditions (none: no smart filter), the labels of the chosen
// criteria in display order, and the media type the page applies itself.
struct PhotoFilterOutcome {
    std::optional<PhotoSmartRuleConditions> conditions;
    QStringList labels;
    PhotoMediaType mediaType = PhotoMediaType::all;
    bool operator==(const PhotoFilterOutcome&) const = default;
};

// The dialog's choices.
struct PhotoFilterChoices {
    std::optional<QString> faceClusterId;
    std::optional<QString> faceName;
    bool favoriteOnly = false;
    int range = 0;  // 0: any time, 1: the last year, 3: the last three years
    std::optional<PhotoSmartRulePlace> place;
    PhotoMediaType mediaType = PhotoMediaType::all;
};

// The time window that conditions starting at `from` reopen with: 3, 1 or 0 whole 365-day years back.
int photoFilterRangeOf(std::optional<qint64> from, const QDateTime& now);
// The outcome of `choices` at `now`: the empty outcome when nothing is chosen. The three-year window starts at
// local midnight of the same calendar day three years back (29 February gives 28 February).
PhotoFilterOutcome photoFilterOutcomeOf(const PhotoFilterChoices& choices, const QDateTime& now);
// The radius label of a place: the nearest whole kilometre (halves away from zero), 10 without a radius.
QString photoPlaceLabel(const PhotoSmartRulePlace& place);

// The filter dialog: media type, a named person, favourites, a time window and a place.
class PhotoFilterSheet : public ui::NasTitledDialog {
    Q_OBJECT
public:
    static constexpr int kPersonChips = 24;

    PhotoFilterSheet(PhotoContext context, std::optional<PhotoSmartRuleConditions> conditions, PhotoMediaType mediaType, QWidget* parent);
    // The outcome once the dialog closes with one; none when cancelled or dismissed.
    static QCoro::Task<std::optional<PhotoFilterOutcome>> ask(QWidget* context, PhotoContext photoContext,
                                                               std::optional<PhotoSmartRuleConditions> conditions, PhotoMediaType mediaType);

    bool loading() const { return _loading; }
    const PhotoFilterChoices& choices() const { return _choices; }
    const std::vector<PhotoFaceClusterItem>& clusters() const { return _clusters; }
    const std::optional<PhotoFilterOutcome>& outcome() const { return _outcome; }
    void apply();
    void clearAll();

private:
    QCoro::Task<void> _load();
    void rebuild();
    QCoro::Task<void> pickPlace();

    PhotoContext _context;
    bool _loading = true;
    std::vector<PhotoFaceClusterItem> _clusters;
    PhotoFilterChoices _choices;
    std::optional<PhotoFilterOutcome> _outcome;
};

}  // namespace nas

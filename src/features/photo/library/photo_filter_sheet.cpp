/*
 * Lets the user pick filter criteria and turns them into a PhotoFilterOutcome. The constructor
 * seeds _choices from the current conditions, shows a loading body and starts _load(), which
 * fetches the named people and redraws. The chips, the switch and the place picker then write to
 * _choices, and rebuild() draws the body again from it. apply() and clearAll() store _outcome
 * before accept(), because ask() reads it once the dialog has closed. The time window is a start
 * second in the conditions but 0, 1 or 3 in the choices, so one function converts it each way.
 */
#include "features/photo/library/photo_filter_sheet.h"

#include "core/api_session.h"
#include "features/photo/shared/photo_links.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/face_paging.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QScrollArea>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

// 365 days of 86,400 seconds; leap days are not counted.
constexpr qint64 kYearSeconds = 31'536'000;

QWidget* sectionTitle(const QString& text) { return ui::makeLabel(text, 13, QFont::DemiBold, ui::NasTextColor::onSurface()); }

}  // namespace

int photoFilterRangeOf(std::optional<qint64> from, const QDateTime& now) {
    if (!from) return 0;
    // Integer division drops the part year: 400 days back gives 1, 800 days gives 2 and so reopens
    // as 1, and 1,096 days gives 3. A start less than 365 days back, or in the future, gives 0.
    const qint64 years = (now.toSecsSinceEpoch() - *from) / kYearSeconds;
    return years >= 3 ? 3 : years >= 1 ? 1 : 0;
}

QString photoPlaceLabel(const PhotoSmartRulePlace& place) {
    const long km = place.radiusKm ? std::lround(*place.radiusKm) : 10;
    return nas::tr(QStringLiteral("photo.filter.placeChip"), {{QStringLiteral("km"), QString::number(km)}});
}

PhotoFilterOutcome photoFilterOutcomeOf(const PhotoFilterChoices& c, const QDateTime& now) {
    std::optional<qint64> from;
    // The one-year window starts exactly 365 days before this second, while the three-year one
    // follows the calendar. Three calendar years hold at least 1,095 days, which is what lets
    // photoFilterRangeOf() turn that start back into 3.
    if (c.range == 1) from = now.toSecsSinceEpoch() - kYearSeconds;
    else if (c.range == 3) from = now.date().addYears(-3).startOfDay().toSecsSinceEpoch();
    // Tests the computed start rather than c.range, so a range other than 1 or 3 counts as any
    // time.
    if (!c.faceClusterId && !c.favoriteOnly && !from && !c.place && c.mediaType == PhotoMediaType::all) return {};
    PhotoFilterOutcome out;
    // The order of these lines is the order in which the page shows the labels.
    if (c.mediaType != PhotoMediaType::all) out.labels << t(photoMediaTypeLabelKey(c.mediaType));
    if (c.faceName) out.labels << *c.faceName;
    if (c.favoriteOnly) out.labels << t("photo.filter.chipFavorite");
    if (c.range == 1) out.labels << t("photo.filter.lastYear");
    else if (from && c.range == 3) out.labels << t("photo.filter.last3Years");
    if (c.place) out.labels << photoPlaceLabel(*c.place);
    PhotoSmartRuleConditions conditions;
    conditions.faceClusterId = c.faceClusterId;
    conditions.place = c.place;
    conditions.from = from;
    // Set only when the switch is on; otherwise the condition stays unset instead of becoming
    // false. The constructor reads both as off.
    if (c.favoriteOnly) conditions.favorite = true;
    out.conditions = conditions;
    out.mediaType = c.mediaType;
    return out;
}

PhotoFilterSheet::PhotoFilterSheet(PhotoContext context, std::optional<PhotoSmartRuleConditions> conditions, PhotoMediaType mediaType, QWidget* parent)
    : NasTitledDialog(ui::translated("photo.filter.title"), parent), _context(context) {
    setObjectName(QStringLiteral("photoFilterSheet"));
    // The conditions carry the person's id but not the name, so faceName stays empty here until
    // _load() finds the cluster with that id.
    if (conditions) {
        _choices.faceClusterId = conditions->faceClusterId;
        _choices.favoriteOnly = conditions->favorite == true;
        _choices.place = conditions->place;
        _choices.range = photoFilterRangeOf(conditions->from, QDateTime::currentDateTime());
    }
    _choices.mediaType = mediaType;
    // The three buttons go into the action row, which rebuild() does not touch: they are made once
    // and also work while the people are still loading.
    auto* clear = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { clearAll(); }), ui::translated("photo.filter.clear"));
    clear->setObjectName(QStringLiteral("filterClear"));
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("filterCancel"));
    auto* applyButton = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { apply(); }), ui::translated("photo.filter.apply"));
    applyButton->setObjectName(QStringLiteral("filterApply"));
    actions()->addWidget(clear);
    actions()->addWidget(cancel);
    actions()->addWidget(applyButton);
    // _loading is still true here, so this first call only draws the loading indicator; _load()
    // calls rebuild() again for the real body.
    rebuild();
    runDetached(_load());
}

QCoro::Task<std::optional<PhotoFilterOutcome>> PhotoFilterSheet::ask(QWidget* context, PhotoContext photoContext,
                                                                     std::optional<PhotoSmartRuleConditions> conditions, PhotoMediaType mediaType) {
    // The dialog is a child of `context` and may be destroyed with it during the wait. The
    // QPointer turns null then, and the check below returns before outcome() is read.
    QPointer<PhotoFilterSheet> sheet = new PhotoFilterSheet(photoContext, std::move(conditions), mediaType, context);
    const std::optional<int> code = co_await ui::awaitNasDialog(sheet);
    if (!code || *code != QDialog::Accepted || !sheet) co_return std::nullopt;
    co_return sheet->outcome();
}

QCoro::Task<void> PhotoFilterSheet::_load() {
    QPointer<PhotoFilterSheet> self(this);
    std::vector<PhotoFaceClusterItem> named;
    try {
        // A copy of the client in the coroutine frame, so the request does not depend on the
        // session still holding the same one after a suspension.
        const ApiClient client = *_context.session->clientPtr();
        for (PhotoFaceClusterItem& cluster : co_await PhotoFacePaging::photoFaceClustersAll(client))
            if (cluster.name && !cluster.name->trimmed().isEmpty()) named.push_back(std::move(cluster));
    } catch (...) {
        // The person section then offers none.
    }
    // The sheet may have been closed and deleted during the request. Until this check only locals
    // are written; members may be touched only after it.
    if (!self) co_return;
    _clusters = std::move(named);
    _loading = false;
    // Finds the label for a person that came in with the conditions. If the id is not among the
    // named clusters, the id still filters but no name is shown.
    for (const PhotoFaceClusterItem& cluster : _clusters)
        if (cluster.id == _choices.faceClusterId) {
            _choices.faceName = cluster.name;
            break;
        }
    rebuild();
}

void PhotoFilterSheet::apply() {
    _outcome = photoFilterOutcomeOf(_choices, QDateTime::currentDateTime());
    accept();
}

void PhotoFilterSheet::clearAll() {
    // An empty outcome, not a missing one: PhotoPage applies it and so drops its filter, whereas
    // cancelling gives none and leaves the filter as it was.
    _outcome = PhotoFilterOutcome{};
    accept();
}

QCoro::Task<void> PhotoFilterSheet::pickPlace() {
    QPointer<PhotoFilterSheet> self(this);
    const std::optional<PhotoSmartRulePlace> present = _choices.place;
    const std::optional<PhotoSmartRulePlace> picked = co_await showPhotoPlacePicker(this, present);
    // Leaving the picker without a choice keeps the earlier place; removing it is the job of the
    // clear button beside it.
    if (!self || !picked) co_return;
    _choices.place = picked;
    rebuild();
}

void PhotoFilterSheet::rebuild() {
    auto* box = new QWidget;
    // Set before the loading branch, so the loading body and the full one are sized by the same
    // rule.
    box->setFixedSize(bodySizeFor(parentWidget(), QSize(520, 440)));
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    if (_loading) {
        outer->addWidget(new ui::NasLoading);
        setBody(box);
        return;
    }
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);
    const auto chipRow = [column](const char* name) {
        auto* row = new QWidget;
        row->setObjectName(QLatin1String(name));
        auto* flow = new ui::NasFlowLayout(6, row);
        column->addWidget(row);
        return flow;
    };
    // Each choice redraws after the tap has finished (the chip itself is replaced).
    const auto later = [this](std::function<void()> change) {
        // The chip's own new state is ignored. change() writes _choices and the redraw reads the
        // selection from there, so tapping the media type already chosen leaves it chosen.
        return [this, change](bool) {
            change();
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        };
    };

    column->addWidget(sectionTitle(t("photo.filter.type")));
    ui::NasFlowLayout* types = chipRow("filterTypes");
    for (PhotoMediaType type : {PhotoMediaType::all, PhotoMediaType::image, PhotoMediaType::video, PhotoMediaType::live, PhotoMediaType::panorama}) {
        auto* chip = new ui::NasChip(t(photoMediaTypeLabelKey(type)), _choices.mediaType == type, later([this, type] { _choices.mediaType = type; }));
        chip->setObjectName(QStringLiteral("filterType:%1").arg(int(type)));
        types->addWidget(chip);
    }

    column->addWidget(sectionTitle(t("photo.filter.person")));
    if (_clusters.empty()) {
        column->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.filter.nonePerson")));
    } else {
        ui::NasFlowLayout* people = chipRow("filterPeople");
        // Limits the row to kPersonChips: of 30 named clusters the first 24 get a chip.
        for (std::size_t i = 0; i < _clusters.size() && i < std::size_t(kPersonChips); ++i) {
            const PhotoFaceClusterItem& cluster = _clusters[i];
            // Copies, because the tap handler runs long after this loop and must not hold on to an
            // element of _clusters.
            const QString id = cluster.id, name = cluster.name.value_or(QString()).trimmed();
            auto* chip = new ui::NasChip(name, _choices.faceClusterId == id, later([this, id, name] {
                // A second tap on the chosen person takes the choice back. Id and name change
                // together, since the id goes into the conditions and the name into the labels.
                if (_choices.faceClusterId == id) {
                    _choices.faceClusterId.reset();
                    _choices.faceName.reset();
                } else {
                    _choices.faceClusterId = id;
                    _choices.faceName = name;
                }
            }));
            chip->setObjectName(QStringLiteral("filterPerson:") + id);
            people->addWidget(chip);
        }
    }

    auto* favoriteRow = new QWidget;
    auto* favoriteLine = new QHBoxLayout(favoriteRow);
    favoriteLine->setContentsMargins(0, 0, 0, 0);
    favoriteLine->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::onSurface()), ui::translated("photo.filter.favorite")), 1);
    // No redraw here: nothing else in the body depends on this choice.
    auto* favorite = new ui::NasSwitch(_choices.favoriteOnly, [this](bool on) { _choices.favoriteOnly = on; });
    favorite->setObjectName(QStringLiteral("filterFavorite"));
    favoriteLine->addWidget(favorite);
    column->addWidget(favoriteRow);

    column->addWidget(sectionTitle(t("photo.filter.time")));
    ui::NasFlowLayout* ranges = chipRow("filterRanges");
    // These values are the ones photoFilterOutcomeOf() tests and photoFilterRangeOf() returns. A
    // new window has to be added in all three places, or it would have no effect or not be shown
    // as selected on reopening.
    for (const auto& [value, key] : {std::pair{0, "photo.filter.all"}, std::pair{1, "photo.filter.lastYear"}, std::pair{3, "photo.filter.last3Years"}}) {
        const int v = value;
        auto* chip = new ui::NasChip(t(key), _choices.range == v, later([this, v] { _choices.range = v; }));
        chip->setObjectName(QStringLiteral("filterRange:%1").arg(v));
        ranges->addWidget(chip);
    }

    auto* placeRow = new QWidget;
    auto* placeLine = new QHBoxLayout(placeRow);
    placeLine->setContentsMargins(0, 0, 0, 0);
    auto* place = new ui::NasButton(_choices.place ? photoPlaceLabel(*_choices.place) : t("photo.filter.pickPlace"), ui::NasButton::Variant::outlined,
                                    [this] { runDetached(pickPlace()); });
    place->setObjectName(QStringLiteral("filterPlace"));
    placeLine->addWidget(place);
    if (_choices.place) {
        auto* clearPlace = new ui::NasIconButton(ui::NasIcon::close, {.box = 30, .iconSize = 18, .radius = 15}, t("photo.filter.placeClear"), [this] {
            _choices.place.reset();
            // Queued for the same reason as the chips: this button is part of the body that
            // rebuild() replaces, and its handler is still running.
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        clearPlace->setObjectName(QStringLiteral("filterPlaceClear"));
        placeLine->addWidget(clearPlace);
    }
    placeLine->addStretch(1);
    column->addWidget(placeRow);
    auto* hint = ui::kept(ui::makeLabel(QString(), 11, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.filter.hint"));
    hint->setWrapping(true);
    column->addWidget(hint);
    column->addStretch(1);
    outer->addWidget(photoScroll(list));
    setBody(box);
}

}  // namespace nas

#include "moc_photo_filter_sheet.cpp"

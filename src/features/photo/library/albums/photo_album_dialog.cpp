/*
 * Runs the dialog that creates or edits an album, and the picker that chooses one. The dialog
 * keeps the cover id and the rules as members; the cover strip and the rule chips are views of
 * them, refreshed by syncCovers and syncRules after a change. Face and scene lists are fetched
 * once the form stands, and their buttons stay disabled until then. Adding a rule opens a further
 * dialog, whose answer goes through appendRule. submit packs the fields into an AlbumDraft, which
 * showAlbumDialog hands to its caller; the album itself is not saved here.
 */
#include "features/photo/library/albums/photo_album_dialog.h"

#include "core/api_session.h"
#include "features/photo/library/photo_album_pickers.h"
#include "features/photo/library/photo_date_range_dialog.h"
#include "features/photo/library/photo_hover_pressable.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/feedback/nas_dialog_scroll.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;
const QString kDot = QStringLiteral(" · ");
constexpr int kDescriptionLimit = 200;

// The kind is optional JSON; a rule without one reads as an empty text, so the comparisons below
// need no null check.
QString kindOf(const PhotoAlbumRule& rule) { return rule.kind ? lenient::jsonText(*rule.kind) : QString(); }

// The calendar day in local time, with month and day padded to two digits: 1 May 2024 becomes
// 2024-05-01. The same second can fall on another day in another time zone.
QString dayOf(qint64 seconds) {
    const QDate d = QDateTime::fromSecsSinceEpoch(seconds).date();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// A square entry of the cover strip, framed in the primary colour while chosen.
class CoverEntry : public ui::NasPressable {
public:
    // The content ignores the mouse so that a click on the thumbnail reaches the entry itself.
    // With margins of 3 in a square of 76, 70 pixels remain, which is the thumbnails' edge.
    // `chosen` is asked at each paint, so a new choice needs only update().
    CoverEntry(QWidget* content, std::function<bool()> chosen, std::function<void()> onTap) : NasPressable(std::move(onTap)), _chosen(std::move(chosen)) {
        setFixedSize(76, 76);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(3, 3, 3, 3);
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ui::NasColorScheme& c = ui::nasTheme(this).colors;
        const bool on = _chosen();
        p.setPen(QPen(on ? c.primary : c.outlineVariantResolved(), on ? 2.5 : 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    std::function<bool()> _chosen;
};

// A rule's chip: its text and a remove mark in a pill outline.
class RuleChip : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(ui::nasTheme(this).colors.outlineVariantResolved());
        p.setBrush(Qt::NoBrush);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

QLabel* caption(const char* key, int size, ui::NasTextColor color) {
    auto* label = ui::makeLabel(t(key), size, size > 12 ? QFont::DemiBold : QFont::Normal, color);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Rules are equal when kind, value and both bounds agree: the same face twice is a duplicate,
// while two date rules that differ only in their end are not.
bool albumRulesContain(const std::vector<PhotoAlbumRule>& rules, const PhotoAlbumRule& rule) {
    return std::any_of(rules.begin(), rules.end(), [&](const PhotoAlbumRule& r) {
        return kindOf(r) == kindOf(rule) && r.value == rule.value && r.from == rule.from && r.to == rule.to;
    });
}

// Falls back to the unnamed text for a missing or empty id, an id not in `faces` and a blank name.
// The dialog's list is empty until it has loaded, so a rule may show that text first and its name
// later.
QString albumFaceName(const std::vector<PhotoFaceClusterItem>& faces, const std::optional<QString>& id) {
    if (id && !id->isEmpty()) {
        const auto it = std::find_if(faces.begin(), faces.end(), [&](const PhotoFaceClusterItem& f) { return f.id == *id; });
        if (it != faces.end() && it->name && !it->name->trimmed().isEmpty()) return it->name->trimmed();
    }
    return t("photo.album.unnamedFace");
}

// Scene rules carry their label as value and need no lookup, unlike faces. A date rule may have
// either bound or both, and a kind not known here is shown as its raw text, so its chip still
// appears and can be removed.
QString albumRuleLabel(const PhotoAlbumRule& rule, const std::vector<PhotoFaceClusterItem>& faces) {
    const QString kind = kindOf(rule);
    if (kind == QLatin1String("face")) return t("photo.album.face") + kDot + albumFaceName(faces, rule.value);
    if (kind == QLatin1String("scene")) return t("photo.album.scene") + kDot + rule.value.value_or(QString());
    if (kind == QLatin1String("date")) {
        QString span;
        if (rule.from) span += nas::tr(QStringLiteral("photo.album.dateFrom"), {{QStringLiteral("d"), dayOf(*rule.from)}});
        if (rule.to) span += nas::tr(QStringLiteral("photo.album.dateTo"), {{QStringLiteral("d"), dayOf(*rule.to)}});
        return t("photo.album.date") + kDot + span;
    }
    return kind;
}

PhotoAlbumRule albumDateRule(const PhotoDateRange& range) {
    PhotoAlbumRule rule;
    rule.kind = Json("date");
    rule.from = range.fromSeconds();
    rule.to = range.toSeconds();
    return rule;
}

// `album` decides the mode: with one, the texts, cover and rules start from it and the button says
// save; without one they start empty and it says create.
PhotoAlbumDialog::PhotoAlbumDialog(QWidget* parent, PhotoContext photos, std::vector<PhotoItem> seedItems, std::optional<PhotoAlbum> album)
    : NasTitledDialog(t(album ? "photo.album.editTitle" : "ui.photo.050"), parent), _photos(photos), _seedItems(std::move(seedItems)), _editing(album.has_value()) {
    setObjectName(QStringLiteral("albumDialog"));
    if (album) {
        _coverItemId = album->coverItemId;
        _rules = album->rules;
    }
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);

    column->addWidget(caption("ui.photo.051", 12, ui::NasTextColor::secondary()));
    _name = new QLineEdit(album ? album->name : QString());
    _name->setObjectName(QStringLiteral("albumName"));
    column->addWidget(_name);

    column->addWidget(caption("photo.album.description", 12, ui::NasTextColor::secondary()));
    _description = new QLineEdit(album ? album->description.value_or(QString()) : QString());
    _description->setObjectName(QStringLiteral("albumDescription"));
    _description->setPlaceholderText(t("photo.album.descriptionHint"));
    _description->setMaxLength(kDescriptionLimit);
    column->addWidget(_description);
    _counter = ui::makeLabel(QString(), 11, QFont::Normal, ui::NasTextColor::secondary());
    _counter->setAlignment(Qt::AlignRight);
    column->addWidget(_counter);
    const auto count = [this] { _counter->setText(QStringLiteral("%1/%2").arg(_description->text().size()).arg(kDescriptionLimit)); };
    connect(_description, &QLineEdit::textChanged, this, count);
    // textChanged does not fire for the text already in the field, so the first count, such as
    // 12/200, is set by hand.
    count();

    // Without seed photos there is no strip to choose from, and `_coverItemId` passes through to
    // the draft as it came, so editing just the name keeps the cover.
    if (!_seedItems.empty()) {
        column->addWidget(caption("photo.album.cover", 14, ui::NasTextColor::onSurface()));
        column->addWidget(coverStrip());
    }

    column->addWidget(caption("photo.album.rules", 14, ui::NasTextColor::onSurface()));
    column->addWidget(caption("photo.album.rulesHint", 11, ui::NasTextColor::secondary()));
    _rulesHost = new QWidget;
    _rulesHost->setObjectName(QStringLiteral("albumRules"));
    new ui::NasFlowLayout(6, _rulesHost);
    column->addWidget(_rulesHost);

    // The buttons go on as many lines as a narrow window needs.
    auto* buttonRow = new QWidget;
    auto* buttons = new ui::NasFlowLayout(8, buttonRow);
    QPointer<PhotoAlbumDialog> self(this);
    const auto addButton = [&](ui::NasIcon icon, const char* key, const char* name, std::function<void()> run) {
        auto* b = new ui::NasButton(t(key), ui::NasButton::Variant::outlined, std::move(run));
        b->setLeadingIcon(icon);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    _faceButton = addButton(ui::NasIcon::face, "photo.album.addFace", "albumAddFace", [self] {
        if (self) runDetached(self->_addFace());
    });
    _sceneButton = addButton(ui::NasIcon::autoAwesome, "photo.album.addScene", "albumAddScene", [self] {
        if (self) runDetached(self->_addScene());
    });
    addButton(ui::NasIcon::event, "photo.album.addDate", "albumAddDate", [self] {
        if (self) runDetached(self->_addDate());
    });
    column->addWidget(buttonRow);
    column->addStretch(1);
    // Until _loadFacets has answered, an empty list would be mistaken for having no faces or
    // scenes. The date button needs no list and works from the start.
    _faceButton->setEnabled(false);
    _sceneButton->setEnabled(false);

    auto* scroll = new ui::NasDialogScroll(form);
    scroll->setWantedWidth(520);
    _scroll = scroll;
    setBody(scroll);

    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("albumCancel"));
    auto* save = new ui::NasButton(t(_editing ? "common.save" : "common.create"), ui::NasButton::Variant::filled, [this] { submit(); });
    save->setObjectName(QStringLiteral("albumSubmit"));
    actions()->addWidget(cancel);
    actions()->addWidget(save);
    syncRules();
    _name->setFocus();
    // Started last: QCoro tasks begin running at the call, and this one ends by enabling the
    // buttons and rebuilding the chips.
    runDetached(_loadFacets());
}

// An empty `_coverItemId` stands for the automatic cover, so the first entry is framed when none
// is set. If the stored id is not among the seed photos, no entry is framed.
QWidget* PhotoAlbumDialog::coverStrip() {
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* automatic = ui::kept(ui::makeLabel(QString(), 11, QFont::Normal, ui::NasTextColor::onSurface()), ui::translated("photo.album.autoCover"));
    automatic->setAlignment(Qt::AlignCenter);
    automatic->setWordWrap(true);
    auto* autoEntry = new CoverEntry(automatic, [this] { return !_coverItemId; }, [this] { chooseCover(std::nullopt); });
    autoEntry->setObjectName(QStringLiteral("albumCoverAuto"));
    row->addWidget(autoEntry);
    for (const PhotoItem& item : _seedItems) {
        QWidget* thumb = photoThumbSquare(_photos, item.path,
                                          {.edge = 70, .fetchSize = 144, .decodeWidth = 144, .radius = 6, .failedIcon = ui::NasIcon::brokenImage, .emptyIconSize = 20});
        const QString id = item.id;
        auto* entry = new CoverEntry(thumb, [this, id] { return _coverItemId == id; }, [this, id] { chooseCover(id); });
        entry->setObjectName(QStringLiteral("albumCover:") + id);
        row->addWidget(entry);
    }
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, strip);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries are 76 high; the remaining 20 leave room for the horizontal scroll bar when the
    // strip is wider than the dialog.
    scroll->setFixedHeight(96);
    _covers = strip;
    return scroll;
}

void PhotoAlbumDialog::chooseCover(std::optional<QString> itemId) {
    _coverItemId = std::move(itemId);
    syncCovers();
}

void PhotoAlbumDialog::syncCovers() {
    if (!_covers) return;
    // All entries repaint, since the old choice loses its frame as the new one gains it. Only the
    // direct children are entries; deeper ones are their thumbnails and labels.
    for (QWidget* entry : _covers->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) entry->update();
}

// Rebuilds every chip from `_rules`, because a remove button holds its index by value. After
// removing index 1 from A, B, C the chips are A with 0 and C with 1; chips kept from before would
// leave C with 2.
void PhotoAlbumDialog::syncRules() {
    auto* flow = _rulesHost->layout();
    // This can run from a chip's own remove button, while that button is still handling its click.
    ui::discardLayoutItems(flow);
    for (int i = 0; i < int(_rules.size()); ++i) {
        auto* chip = new RuleChip;
        chip->setObjectName(QStringLiteral("albumRule:%1").arg(i));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 2, 2, 2);
        row->setSpacing(2);
        auto* label = ui::makeLabel(albumRuleLabel(_rules[std::size_t(i)], _faces), 12, QFont::Normal, ui::NasTextColor::onSurface());
        label->setObjectName(QStringLiteral("albumRuleLabel"));
        ui::usePlainText(label);
        row->addWidget(label);
        auto* remove = new ui::NasIconButton(ui::NasIcon::close, {.box = 24, .iconSize = 14, .radius = 12}, t("common.delete"), [this, i] { removeRule(i); });
        remove->setObjectName(QStringLiteral("albumRuleRemove"));
        row->addWidget(remove);
        flow->addWidget(chip);
    }
    _rulesHost->setVisible(!_rules.empty());
    // The body grows with the chips up to the height its window has, then scrolls.
    _scroll->updateGeometry();
}

void PhotoAlbumDialog::removeRule(int index) {
    if (index < 0 || index >= int(_rules.size())) return;
    std::vector<PhotoAlbumRule> next = _rules;
    next.erase(next.begin() + index);
    _rules = std::move(next);
    syncRules();
}

void PhotoAlbumDialog::appendRule(PhotoAlbumRule rule) {
    // A rule already present is ignored without a message, and the chips stay as they are.
    if (albumRulesContain(_rules, rule)) return;
    std::vector<PhotoAlbumRule> next = _rules;
    next.push_back(std::move(rule));
    _rules = std::move(next);
    syncRules();
}

QCoro::Task<void> PhotoAlbumDialog::_loadFacets() {
    QPointer<PhotoAlbumDialog> self(this);
    std::shared_ptr<const ApiClient> client = _photos.session->clientPtr();
    // Both leave together; a failed one offers none, and its button says why when pressed.
    QCoro::Task<PhotoFaceClusterList> facesTask = client->photoFaceClusters(500);
    QCoro::Task<PhotoSceneTagSummary> scenesTask = client->photoSceneTagSummary();
    std::vector<PhotoFaceClusterItem> faces;
    std::vector<PhotoSceneTagSummaryItem> scenes;
    std::exception_ptr facesFailure;
    std::exception_ptr scenesFailure;
    // Each wait has its own try block, so that a failure of the faces does not skip the scenes.
    // Results stay in locals until the check below shows that the dialog still exists.
    try {
        faces = (co_await std::move(facesTask)).items;
    } catch (...) {
        facesFailure = std::current_exception();
    }
    try {
        scenes = (co_await std::move(scenesTask)).items;
    } catch (...) {
        scenesFailure = std::current_exception();
    }
    if (!self) co_return;
    _faces = std::move(faces);
    _scenes = std::move(scenes);
    // An empty LiveText means the list arrived; _addFace and _addScene test it to tell a failed
    // load from a server that has none.
    _facesFailure = facesFailure ? LiveText::withFailure(QStringLiteral("common.loadFailed"), facesFailure) : LiveText();
    _scenesFailure = scenesFailure ? LiveText::withFailure(QStringLiteral("common.loadFailed"), scenesFailure) : LiveText();
    _loadingFacets = false;
    _faceButton->setEnabled(true);
    _sceneButton->setEnabled(true);
    // Face rules of an edited album get their names now.
    syncRules();
    emit facetsLoaded();
}

// Checks `self` after each wait, because the dialog can be closed during any of them. The steps
// are: retry a failed list, report a failure or an empty list, let the user pick, append the rule.
// Closing the picker without a choice changes nothing.
QCoro::Task<void> PhotoAlbumDialog::_addFace() {
    QPointer<PhotoAlbumDialog> self(this);
    // A list that could not be had is asked for again: the server may be back.
    if (_faces.empty() && _facesFailure) co_await _loadFacets();
    if (!self) co_return;
    if (_faces.empty()) {
        if (_facesFailure) ui::NasSnack::show(this, _facesFailure, true);
        else ui::NasSnack::show(this, ui::translated("photo.album.noFace"));
        co_return;
    }
    std::vector<PhotoFaceClusterItem> faces = _faces;
    const std::optional<PhotoFaceClusterItem> face = co_await showFacePickDialog(this, _photos, std::move(faces));
    if (!self || !face) co_return;
    PhotoAlbumRule rule;
    rule.kind = Json("face");
    // The rule stores the id, not the name; the chip looks the name up in `_faces` each time it is
    // built.
    rule.value = face->id;
    appendRule(std::move(rule));
}

// Takes the same steps as _addFace, but the value stored is the scene's label itself.
QCoro::Task<void> PhotoAlbumDialog::_addScene() {
    QPointer<PhotoAlbumDialog> self(this);
    if (_scenes.empty() && _scenesFailure) co_await _loadFacets();
    if (!self) co_return;
    if (_scenes.empty()) {
        if (_scenesFailure) ui::NasSnack::show(this, _scenesFailure, true);
        else ui::NasSnack::show(this, ui::translated("photo.album.noScene"));
        co_return;
    }
    std::vector<PhotoSceneTagSummaryItem> scenes = _scenes;
    const std::optional<PhotoSceneTagSummaryItem> scene = co_await showScenePickDialog(this, _photos, std::move(scenes));
    if (!self || !scene) co_return;
    PhotoAlbumRule rule;
    rule.kind = Json("scene");
    rule.value = scene->label;
    appendRule(std::move(rule));
}

// Needs no list from the server. A cancelled range adds nothing, and a range already in the rules
// is dropped by appendRule.
QCoro::Task<void> PhotoAlbumDialog::_addDate() {
    QPointer<PhotoAlbumDialog> self(this);
    const std::optional<PhotoDateRange> range = co_await showPhotoDateRangeDialog(this);
    if (!self || !range) co_return;
    appendRule(albumDateRule(*range));
}

void PhotoAlbumDialog::submit() {
    const QString name = _name->text().trimmed();
    // A blank name keeps the dialog open without a word.
    if (name.isEmpty()) return;
    // Set before accept, because showAlbumDialog reads the result once the dialog has been
    // accepted. Both texts are trimmed, so a description of spaces ends up empty.
    _result = AlbumDraft{name, _description->text().trimmed(), _coverItemId, _rules};
    accept();
}

// Any ending but Accepted, including no code at all, gives no draft, so a caller can tell
// cancelling from an album without rules or description.
QCoro::Task<std::optional<AlbumDraft>> showAlbumDialog(QWidget* context, PhotoContext photos, std::vector<PhotoItem> seedItems, std::optional<PhotoAlbum> album) {
    auto* dialog = new PhotoAlbumDialog(context, photos, std::move(seedItems), std::move(album));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    std::optional<AlbumDraft> draft = dialog->result();
    co_return draft;
}

// Gives the id of the picked album, `kAlbumPickerCreate` for the row that asks for a new one, or
// none when the dialog is closed without a pick. Callers must compare with that constant before
// treating the text as an album id.
QCoro::Task<std::optional<QString>> showAlbumPicker(QWidget* context, std::vector<PhotoAlbum> albums) {
    auto* dialog = new ui::NasTitledDialog(ui::translated("photo.album.addTo"), context);
    dialog->setObjectName(QStringLiteral("albumPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by the row callbacks and this coroutine rather than stored in the dialog, so the
    // choice does not depend on the dialog, which deletes itself on close.
    auto chosen = std::make_shared<std::optional<QString>>();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds one row that writes its value first and then accepts; the other way round the wait
    // could end with nothing chosen. The row callback copies what it needs and watches the dialog
    // through a QPointer.
    const auto entry = [&](QWidget* content, const QString& value, const QString& name) {
        QPointer<ui::NasTitledDialog> owner(dialog);
        auto* row = new PhotoHoverPressable([owner, chosen, value] {
            *chosen = value;
            if (owner) owner->accept();
        });
        row->setContent(content);
        row->setObjectName(name);
        column->addWidget(row);
    };
    for (const PhotoAlbum& album : albums) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(8);
        auto* name = ui::makeLabel(album.name, 14, QFont::Normal, ui::NasTextColor::onSurface());
        ui::usePlainText(name);
        row->addWidget(name, 1);
        if (album.ruleCount > 0) row->addWidget(new PhotoIcon(ui::NasIcon::autoAwesome, 14));
        row->addWidget(ui::makeLabel(countedText(QStringLiteral("photo.album.photoCount"), album.items, QStringLiteral("n")), 11, QFont::Normal,
                                     ui::NasTextColor::secondary()));
        entry(content, album.id, QStringLiteral("pickAlbum:") + album.id);
    }
    // The divider separates the albums from the create row, so it is left out when there are none;
    // the create row is offered either way.
    if (!albums.empty()) column->addWidget(new PhotoDivider);
    auto* create = new QWidget;
    auto* createRow = new QHBoxLayout(create);
    createRow->setContentsMargins(16, 10, 16, 10);
    createRow->setSpacing(8);
    createRow->addWidget(new PhotoIcon(ui::NasIcon::add, 20, ui::NasTextColor::primary()));
    createRow->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::onSurface()), ui::translated("photo.album.createNew")), 1);
    entry(create, QLatin1String(kAlbumPickerCreate), QStringLiteral("pickAlbumCreate"));
    column->addStretch(1);
    auto* scroll = new ui::NasDialogScroll(list);
    scroll->setWantedWidth(380);
    dialog->setBody(scroll);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    std::optional<QString> value = *chosen;
    co_return value;
}

}  // namespace nas

#include "moc_photo_album_dialog.cpp"

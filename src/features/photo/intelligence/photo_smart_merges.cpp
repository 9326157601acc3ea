// Merge suggestions of the people view: pairs the server judges to be one person, merged one pair at a time
// at a threshold the user picks (kept in the settings), and the undo of the latest merges.
#include "features/photo/intelligence/photo_smart_page.h"
#include "core/live_text.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

// Written as text by chooseMergeSim() and read back by _mergeSim(); both must use the same key, or
// a picked threshold is lost at the next query.
const QString kMergeSimKey = QStringLiteral("photo.face.mergeSim");
// The thresholds offered as chips. A stored number that matches none of them is still used for the
// query; then no chip shows as selected.
constexpr double kMergeSimChoices[] = {0.7, 0.76, 0.85};

// Only a missing name is replaced, by a text with the first six characters of the id ("a1b2c3d4"
// gives "a1b2c3"); a shorter id is used whole. A name that is present but blank is shown as it is,
// unlike in faceTileOf().
QString unnamedOr(const std::optional<QString>& name, const QString& id) {
    return name ? *name : nas::tr(QStringLiteral("photo.faceCluster.unnamed"), {{QStringLiteral("id"), id.left(6)}});
}

}  // namespace

// What the open candidates dialog lists; merged pairs leave it.
struct PhotoSmartPage::CandidateList {
    // Shared between the dialog's coroutine, its row closures and running merges, so a merge that
    // ends after the dialog has closed still holds a valid list.
    std::vector<PhotoFaceMergeCandidate> items;
};

double PhotoSmartPage::_mergeSim() const {
    const std::optional<QString> stored = _settings.getString(kMergeSimKey);
    if (!stored) return kDefaultMergeSim;
    bool ok = false;
    const double value = stored->trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : kDefaultMergeSim;
}

// Asks the server for pairs at the stored threshold, shows them in a dialog and waits until it
// closes. The page can be destroyed during each wait, so self is tested before the page is touched
// again.
QCoro::Task<void> PhotoSmartPage::_openMergeCandidates() {
    QPointer<PhotoSmartPage> self(this);
    const double sim = _mergeSim();
    PhotoFaceMergeCandidateBody query;
    query.minSim = sim;
    // The coroutine's own share of the client keeps it alive for the whole request.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoFaceMergeCandidateList answer;
    try {
        answer = co_await client->photoFaceMergeCandidates(query);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText(failure));
        co_return;
    }
    if (!self) co_return;
    auto list = std::make_shared<CandidateList>(CandidateList{std::move(answer.items)});
    // Set by chooseMergeSim() before it closes the dialog and read here once the wait is over.
    // That tells a threshold change from a plain close.
    auto requery = std::make_shared<bool>(false);
    auto* dialog = new ui::NasTitledDialog(ui::translated("photo.face.candidatesTitle"), this);
    dialog->setObjectName(QStringLiteral("mergeCandidates"));
    // Becomes null when the dialog is destroyed, so detached work started from a chip or a row can
    // tell that it is gone.
    QPointer<QWidget> open(dialog);

    auto* body = new QWidget;
    body->setFixedSize(ui::NasTitledDialog::bodySizeFor(this, QSize(560, 460)));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    chips->addStretch(1);
    for (const double choice : kMergeSimChoices) {
        // Compares with a tolerance because the threshold has been through text: a stored 0.7604
        // still marks the 0.76 chip, 0.78 marks none.
        auto* chip = new ui::NasChip(QString::number(choice, 'f', 2), std::abs(choice - sim) < 0.001, [this, choice, open, requery](bool) {
            runDetached(chooseMergeSim(choice, open, requery));
        });
        chip->setObjectName(QStringLiteral("mergeSim:") + QString::number(choice, 'f', 2));
        chips->addWidget(chip);
    }
    column->addLayout(chips);
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows, 1);

    // Lays the rows out again from the list.
    auto fill = std::make_shared<std::function<void()>>();
    // fill captures itself as a weak pointer; a strong one would be a cycle that keeps the closure
    // and the list alive for good. The strong owner is this coroutine's local variable, which
    // lives until the dialog's wait has ended.
    QPointer<QWidget> rowsGuard(rows);
    *fill = [this, self, list, rowsGuard, open, fillWeak = std::weak_ptr<std::function<void()>>(fill)] {
        // A merge may call this after its request, when the rows or the page are already gone.
        if (!rowsGuard || !self) return;
        QWidget* content = nullptr;
        if (list->items.empty()) {
            content = smartCentredText(t("photo.face.noCandidates"), ui::NasTextColor::secondary(), QStringLiteral("noCandidates"));
        } else {
            auto* inner = new QWidget;
            auto* lines = new QVBoxLayout(inner);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(0);
            for (std::size_t i = 0; i < list->items.size(); ++i) {
                const PhotoFaceMergeCandidate& c = list->items[i];
                if (i > 0) lines->addWidget(new PhotoDivider);
                auto* line = new QWidget;
                line->setObjectName(QStringLiteral("candidate:") + c.fromId + QStringLiteral(">") + c.toId);
                auto* row = new QHBoxLayout(line);
                row->setContentsMargins(4, 8, 4, 8);
                row->setSpacing(2);
                row->addWidget(faceAvatar(c.fromCoverFaceId));
                row->addWidget(faceAvatar(c.toCoverFaceId));
                row->addSpacing(10);
                auto* texts = new QVBoxLayout;
                texts->setSpacing(2);
                ui::NasElidedLabel* title = ui::makeLabel(unnamedOr(c.fromName, c.fromId) + QStringLiteral(" → ") + unnamedOr(c.toName, c.toId), 14,
                                                          QFont::Normal, ui::NasTextColor::onSurface());
                title->setObjectName(QStringLiteral("candidateTitle"));
                texts->addWidget(title);
                ui::NasElidedLabel* meta = ui::makeLabel(nas::tr(QStringLiteral("photo.face.candidateMeta"),
                                                                 {{QStringLiteral("sim"), QString::number(c.sim, 'f', 2)},
                                                                  {QStringLiteral("evidence"), countedText(QStringLiteral("count.matches"), c.evidence)},
                                                                  {QStringLiteral("a"), QString::number(c.fromSize)},
                                                                  {QStringLiteral("b"), QString::number(c.toSize)}}),
                                                         12, QFont::Normal, ui::NasTextColor::secondary());
                meta->setObjectName(QStringLiteral("candidateMeta"));
                texts->addWidget(meta);
                row->addLayout(texts, 1);
                // The button needs its own copy: c refers into the list, and a finished merge
                // erases from that list and moves its elements.
                const PhotoFaceMergeCandidate pair = c;
                auto* merge = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this, pair, list, open, fillWeak] {
                    // The weak pointer is locked at the click, so the running merge keeps the fill
                    // function alive, or gets null if it is already gone.
                    runDetached(mergeCandidate(pair, list, open, fillWeak.lock()));
                }), ui::translated("photo.face.mergeOne"));
                merge->setObjectName(QStringLiteral("mergeOne"));
                row->addWidget(merge);
                lines->addWidget(line);
            }
            lines->addStretch(1);
            content = photoScroll(inner);
        }
        // The new content is complete before the old items are discarded, so the layout goes from
        // one full widget to the next.
        QLayout* layout = rowsGuard->layout();
        ui::discardLayoutItems(layout);
        layout->addWidget(content);
    };
    (*fill)();
    dialog->setBody(body);
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.close"));
    close->setObjectName(QStringLiteral("candidatesClose"));
    dialog->actions()->addWidget(close);
    // Merges run detached while this waits, so several pairs can be merged in one opening of the
    // dialog.
    co_await ui::awaitNasDialog(dialog);
    // A threshold chip closes the dialog and asks again with the new threshold.
    if (self && *requery) co_await _openMergeCandidates();
}

// Saves first and closes afterwards, because the reopened query reads its threshold from the
// settings. With 15 significant digits 0.85 is stored as "0.85", without binary rounding noise.
QCoro::Task<void> PhotoSmartPage::chooseMergeSim(double value, QPointer<QWidget> dialog, std::shared_ptr<bool> requery) {
    co_await _settings.setString(kMergeSimKey, QString::number(value, 'g', 15));
    // If the dialog went away during the save, the new threshold stays stored and applies at the
    // next opening. No page member is used from here on, so the dialog is the only thing to test.
    if (!dialog) co_return;
    *requery = true;
    if (auto* frame = qobject_cast<QDialog*>(dialog.data())) frame->accept();
}

// Merges the pair's from person into its to person. The arguments are taken by value because the
// row and button that started the call may be replaced while the request runs.
QCoro::Task<void> PhotoSmartPage::mergeCandidate(PhotoFaceMergeCandidate pair, std::shared_ptr<CandidateList> list, QPointer<QWidget> dialog,
                                                 std::shared_ptr<std::function<void()>> refill) {
    QPointer<PhotoSmartPage> self(this);
    PhotoFaceMergeBody body;
    body.fromId = pair.fromId;
    body.toId = pair.toId;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoFaceMerge(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // After a failure the pair stays in the list, so its button can be used again.
        if (self) toast(LiveText(failure));
        co_return;
    }
    if (!self || !dialog) co_return;
    // Both ids must match in order: merging A into B removes A>B, while B>A or A>C would stay.
    std::erase_if(list->items, [&](const PhotoFaceMergeCandidate& c) { return c.fromId == pair.fromId && c.toId == pair.toId; });
    // The row disappears at once, before the slower reload of the page. The pointer is null when
    // the fill function was gone at the click.
    if (refill) (*refill)();
    // Fetches the people again, since the merge changed them on the server. The dialog is a child
    // of the page and not of its content, so the rebuild leaves it open.
    co_await _load();
}

// A radius of 17 on a 34 pixel square gives a circle. Without a face id no address is set and the
// face icon stands in. The image is requested at 200, as for the people tiles.
QWidget* PhotoSmartPage::faceAvatar(const std::optional<QString>& faceId) {
    ui::NasCoverImage::Params params;
    if (faceId) params.url = faceImageUrl(*faceId, 200);
    params.headers = _context.authHeaders();
    params.icon = ui::NasIcon::face;
    params.cacheWidth = 200;
    params.radius = 17;
    auto* avatar = new ui::NasCoverImage(params, &_context.loader());
    avatar->setFixedSize(34, 34);
    return avatar;
}

// Asks for confirmation, has the server undo, reports how many people and faces came back, then
// reloads. A refusal or a failed request leaves the page as it was.
QCoro::Task<void> PhotoSmartPage::_undoMerge() {
    QPointer<PhotoSmartPage> self(this);
    const ui::NasConfirmDialog::Texts texts{t("photo.face.mergeUndo"), t("photo.face.mergeUndoBody"), t("common.ok"), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    if (!yes || !self) co_return;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoFaceMergeUndoResponse answer = co_await client->photoFaceMergeUndo();
        if (!self) co_return;
        toast(ui::translated(QStringLiteral("photo.face.mergeUndone"),
                      {{QStringLiteral("restored"), countedText(QStringLiteral("count.people"), answer.restored)}, {QStringLiteral("faces"), countedText(QStringLiteral("count.faces"), answer.faces)}}));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(LiveText(failure));
        co_return;
    }
    // self was tested after the last wait and nothing has suspended since, so the page still
    // exists here.
    co_await _load();
}

}  // namespace nas

/*
 * Shows which people appear in photos together, as a drawing of discs joined by lines and as a
 * list of pairs below it. PhotoFaceRelationsPage loads the graph in _load and rebuilds its single
 * child from the loading, error or graph state. RelationsDrawing places people with pointOf, which
 * painting and hit testing share, and reports a click on a person through a callback. The page
 * answers that click in _openPerson, which fetches the person's faces and shows them in a dialog.
 * Loads carry a ticket, so only the latest one may change the page.
 */
#include "features/photo/intelligence/photo_face_relations_page.h"

#include "features/photo/intelligence/face_names.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/face_paging.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"

#include <QScrollArea>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// Diameter of a person's disc. paintOn and personAt both start the disc 28 to the left of and
// above pointOf, so a change of size or offset has to be made in both.
constexpr double kCircle = 44;

// Works on a copy, so the theme's colour stays as it was. The clamp keeps the value within the 0
// to 1 that setAlphaF accepts.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return color;
}

}  // namespace

RelationsDrawing::RelationsDrawing(const RelationGraph& graph, std::function<void(const RelationNode&)> onPerson, QWidget* parent)
    : QWidget(parent), _graph(graph), _onPerson(std::move(onPerson)) {
    setFixedHeight(360);
    setMinimumWidth(200);
    setCursor(Qt::PointingHandCursor);
}

// Returns the index into _graph.people, or -1 when no person is hit. For a point at y 100 the area
// runs from 72 to 140, which takes in the disc (72 to 116) and the caption (118 to 134). Where two
// areas overlap, the lower index wins.
int RelationsDrawing::personAt(const QPointF& pos) const {
    for (int i = 0; i < int(_graph.people.size()); ++i) {
        const QPointF p = pointOf(i);
        // The person's column: the circle and the name under it.
        if (QRectF(p.x() - 28 - 12, p.y() - 28, 80, kCircle + 24).contains(pos)) return i;
    }
    return -1;
}

void RelationsDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintOn(painter);
}

// Draws in layers: the lines first, then the discs and captions over them, so a line's end is
// hidden where a disc covers it. It changes no member and draws on whatever painter it is given.
void RelationsDrawing::paintOn(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    const int n = int(_graph.people.size());
    // Edges name people by id, so the positions are gathered by id once, sparing a search through
    // the people for each edge.
    QHash<QString, QPointF> points;
    for (int i = 0; i < n; ++i) points.insert(_graph.people[size_t(i)].id, pointOf(i));
    const qint64 most = _graph.heaviestEdge();
    for (const RelationEdge& e : _graph.edges) {
        // An edge can name someone who is not among the people. value() would then give the point
        // (0, 0) and a line into the corner, so such an edge is not drawn.
        if (!points.contains(e.a) || !points.contains(e.b)) continue;
        // Weight is the pair's share of the heaviest edge and sets both opacity and width. With 10
        // photos against a heaviest of 20 it is 0.5, giving an opacity of 0.375 and a width of
        // 2.5. When the heaviest is 0, the fixed 0.2 avoids a division by zero and gives 0.21 and
        // 1.6.
        const double weight = most == 0 ? 0.2 : std::clamp(double(e.photos) / double(most), 0.0, 1.0);
        painter.setPen(QPen(withAlpha(c.primary, 0.1 + 0.55 * weight), 1 + 3 * weight));
        painter.drawLine(points.value(e.a), points.value(e.b));
    }
    // Each person's disc is the scheme's colour tinting a panel, solid, so that what lies behind the drawing never
    // shows through it; the initial on it takes the scheme's colour as far as it reads there.
    const QColor disc = ui::compositeOver(withAlpha(c.primary, 0.16), c.surfaceContainerHighestOrSurface());
    const QColor initialInk = ui::readableOn(c.primary, disc);
    QFont initial = font();
    initial.setPixelSize(12);
    initial.setWeight(QFont::DemiBold);
    QFont caption = font();
    caption.setPixelSize(11);
    for (int i = 0; i < n; ++i) {
        const RelationNode& person = _graph.people[size_t(i)];
        const QPointF p = pointOf(i);
        const QRectF circle(p.x() - 28, p.y() - 28, kCircle, kCircle);
        painter.setPen(QPen(withAlpha(c.primary, 0.45), 1));
        painter.setBrush(disc);
        painter.drawEllipse(circle);
        const QString name = personShownName(person.id, person.name);
        // The font is set before the text is shortened, because fontMetrics() measures with the
        // painter's current font. The caption below follows the same order.
        painter.setFont(initial);
        painter.setPen(initialInk);
        // The disc holds one sign: the name's first letter, or a question mark for a person without a name.
        const QString mark = person.name.trimmed().isEmpty() ? QStringLiteral("?") : person.name.trimmed().left(1);
        painter.drawText(circle, Qt::AlignCenter, painter.fontMetrics().elidedText(mark, Qt::ElideRight, int(kCircle)));
        painter.setFont(caption);
        painter.setPen(c.onSurfaceVariantOrOnSurface());
        const QRectF label(circle.center().x() - 40, circle.bottom() + 2, 80, 16);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, painter.fontMetrics().elidedText(name, Qt::ElideRight, int(label.width())));
    }
}

// Acts on release of the left button. The index is tested before it is used, since -1 would reach
// outside the list.
void RelationsDrawing::mouseReleaseEvent(QMouseEvent* event) {
    const int index = personAt(event->position());
    if (index >= 0 && event->button() == Qt::LeftButton && _onPerson) _onPerson(_graph.people[size_t(index)]);
}

PhotoFaceRelationsPage::PhotoFaceRelationsPage(PhotoContext context, bool /*embedded*/, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoFaceRelationsPage"));
    // The layout has to be in place before _load starts, because _load rebuilds the page before it
    // first waits.
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    runDetached(_load());
}


// Can be started again while an earlier load is still waiting, by the refresh button or the retry.
// The newer ticket then makes the earlier load end without touching the state, whether it
// succeeded or failed.
QCoro::Task<void> PhotoFaceRelationsPage::_load() {
    QPointer<PhotoFaceRelationsPage> self(this);
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    // The coroutine holds its own share of the client, so the request does not depend on the page
    // staying alive.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const Json answer = co_await client->photoFaceRelations();
        // Read into a local first, so _graph changes only once the page is known to exist and the
        // ticket to be the latest. An exception thrown while reading is handled like a failed
        // request.
        RelationGraph graph = RelationGraph::fromAnswer(answer);
        if (!self || !_loads.isLatest(ticket)) co_return;
        _graph = std::move(graph);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
    }
    _loading = false;
    rebuild();
}

void PhotoFaceRelationsPage::rebuild() { ui::replaceChild(this, _content, buildPage()); }

QWidget* PhotoFaceRelationsPage::buildPage() {
    // Loading is tested before the error and the error before the graph, because _graph keeps its
    // earlier content during a reload and after a failed one.
    if (_loading) return new ui::NasLoading;
    if (_error) return new ui::NasErrorState(*_error, [this] { runDetached(_load()); }, nas::tr(QStringLiteral("common.retry")));
    if (_graph.people.empty()) {
        auto* empty = new ui::NasEmptyState(t("photo.relations.empty"), t("photo.relations.emptyHint"), ui::NasIcon::people);
        empty->setObjectName(QStringLiteral("relationsEmpty"));
        return empty;
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 8, 8, 0);
    ui::NasElidedLabel* hint = ui::makeLabel(nas::tr(QStringLiteral("photo.relations.hint"), {{QStringLiteral("nodes"), countedText(QStringLiteral("count.people"), qint64(_graph.people.size()))},
                                                                                              {QStringLiteral("edges"), countedText(QStringLiteral("count.pairs"), qint64(_graph.edges.size()))}}),
                                             12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setObjectName(QStringLiteral("relationsHint"));
    header->addWidget(hint, 1);
    auto* refresh = new ui::NasRefreshButton([this] { runDetached(_load()); });
    refresh->setObjectName(QStringLiteral("relationsRefresh"));
    header->addWidget(refresh);
    column->addLayout(header);
    // The node is copied into the coroutine's parameter, so _openPerson does not rely on the
    // drawing, which a reload can replace while the faces are being fetched.
    auto* drawing = new RelationsDrawing(_graph, [this](const RelationNode& node) { runDetached(_openPerson(node)); });
    drawing->setObjectName(QStringLiteral("relationsDrawing"));
    column->addWidget(drawing);
    column->addWidget(new PhotoDivider);
    // The drawing has a fixed height, so the stretch gives the rest of the page to the list, which
    // scrolls by itself.
    column->addWidget(edgeList(), 1);
    return page;
}

QWidget* PhotoFaceRelationsPage::edgeList() {
    if (_graph.edges.empty()) return smartCentredText(t("photo.relations.noEdges"), ui::NasTextColor::secondary(), QStringLiteral("relationsNoEdges"));
    // A copy is sorted, which leaves the order in _graph alone. Pairs with the most photos come
    // first and equal counts keep their order: 3, 8, 3 becomes 8, 3, 3.
    std::vector<RelationEdge> pairs = _graph.edges;
    std::stable_sort(pairs.begin(), pairs.end(), [](const RelationEdge& x, const RelationEdge& y) { return x.photos > y.photos; });
    // An id without a person gives an empty name, so a pair the drawing leaves out still gets its
    // row here, with personShownName choosing the words from the id.
    QHash<QString, QString> names;
    for (const RelationNode& n : _graph.people) names.insert(n.id, n.name);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 4, 16, 8);
    rows->setSpacing(0);
    for (const RelationEdge& e : pairs) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("relationPair"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(12);
        line->addWidget(new PhotoIcon(ui::NasIcon::link, 18));
        ui::NasElidedLabel* title =
            ui::makeLabel(personShownName(e.a, names.value(e.a)) + QStringLiteral(" ↔ ") + personShownName(e.b, names.value(e.b)), 14, QFont::Normal,
                          ui::NasTextColor::onSurface());
        title->setObjectName(QStringLiteral("pairTitle"));
        line->addWidget(title, 1);
        ui::NasElidedLabel* count = ui::makeLabel(countedText(QStringLiteral("photo.relations.photos"), e.photos), 12,
                                                  QFont::Normal, ui::NasTextColor::secondary());
        count->setObjectName(QStringLiteral("pairCount"));
        line->addWidget(count);
        rows->addWidget(row);
    }
    rows->addStretch(1);
    return photoScroll(list);
}

// Fetches the faces before any dialog is made, so a failure shows only a short message and leaves
// the page as it was. Each click starts its own fetch, and no ticket links it to the page's loads.
QCoro::Task<void> PhotoFaceRelationsPage::_openPerson(RelationNode node) {
    QPointer<PhotoFaceRelationsPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::vector<PhotoFaceItem> faces;
    try {
        faces = co_await PhotoFacePaging::photoFacesAll(*client, node.id);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Both the message and the dialog need the page as their parent, so each is made only
        // after checking that it still exists.
        if (self) ui::NasSnack::show(this, LiveText(failure));
        co_return;
    }
    if (!self) co_return;
    auto* dialog = new ui::NasTitledDialog(personShownName(node.id, node.name), this);
    dialog->setObjectName(QStringLiteral("relationPerson"));
    QWidget* body = nullptr;
    if (faces.empty()) {
        body = smartCentredText(t("photo.relations.noPhotos"), ui::NasTextColor::secondary(), QStringLiteral("relationNoPhotos"));
    } else {
        // The dialog owns the model, so the two go away together and the page need not keep track
        // of it.
        auto* model = new SmartTileModel(dialog);
        std::vector<SmartTile> tiles;
        tiles.reserve(faces.size());
        const MediaUrls media = _context.media();
        for (const PhotoFaceItem& face : faces) {
            SmartTile tile;
            tile.thumbUrl = media.thumbnail(face.path, 280);
            tiles.push_back(std::move(tile));
        }
        model->setTiles(std::move(tiles));
        ui::NasTileGrid* grid = makeSmartTileGrid(_context.loader(), _context.authHeaders(), model, SmartTileLook::photo, 140, 1.0);
        // Uses the same size, 280, as the thumbnail addresses made above; keep the two in step.
        grid->setThumbnails(_context.authHeaders(), 280);
        grid->setObjectName(QStringLiteral("relationPersonGrid"));
        body = grid;
    }
    // The size is fixed for the grid and the empty text alike, so the dialog does not shrink for a
    // person without photos.
    body->setFixedSize(ui::NasTitledDialog::bodySizeFor(this, QSize(640, 420)));
    dialog->setBody(body);
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.close"));
    close->setObjectName(QStringLiteral("relationPersonClose"));
    dialog->actions()->addWidget(close);
    // The coroutine waits here until the dialog is finished. Nothing after this touches the page,
    // so no further check of `self` is needed.
    co_await ui::awaitNasDialog(dialog);
}

}  // namespace nas

#include "moc_photo_face_relations_page.cpp"

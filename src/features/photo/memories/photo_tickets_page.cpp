/*
 * Shows a list of tickets as cards grouped by month, with tabs to filter them by kind and a dialog
 * for a ticket's photo. reload() fetches the answer once for all kinds. Changing the tab only sets
 * _kind and calls rebuild(), which builds the content anew from _load, _answer and _kind. body()
 * puts the tabs over a scrolling list, where _visible() filters the tickets, _groups() orders them
 * and ticketCard() makes each card. Cards and menus carry a copy of the photo's path, so they
 * don't depend on the ticket lists they were built from.
 */
#include "features/photo/memories/photo_tickets_page.h"

#include "core/api_session.h"
#include "core/platform/native_dialogs.h"
#include "features/photo/memories/photo_columns_box.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/memories/photo_ticket_texts.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"

#include <QScrollArea>
#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A ticket's card: the whole card opens the photo.
class TicketCard : public ui::NasPressable {
public:
    using ui::NasPressable::NasPressable;

protected:
    void paintEvent(QPaintEvent*) override { paintMemoryCard(this, 10); }
};

// The ticket's photo over a nearly black backdrop, with a close button at the top right.
class TicketPhotoDialog : public QDialog {
public:
    TicketPhotoDialog(QWidget* parent, const PhotoContext& context, const QString& path) : QDialog(parent) {
        setObjectName(QStringLiteral("ticketPhotoDialog"));
        // The page opens the dialog without keeping a pointer to it, so it has to delete itself
        // when closed.
        setAttribute(Qt::WA_DeleteOnClose);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(10, 10, 10));
        setPalette(palette);
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Asks for a larger picture than the cards do (1600 against 480) and fits it whole, since
        // a cropped ticket could lose its text.
        auto* photo = new ui::NasCoverImage({.url = _thumb(context, path, 1600),
                                             .headers = context.authHeaders(),
                                             .icon = ui::NasIcon::receipt,
                                             .fit = ui::NasCoverImage::Fit::contain,
                                             .radius = 0},
                                            &context.loader());
        photo->setObjectName(QStringLiteral("ticketPhoto"));
        layout->addWidget(photo);
        // Not in the layout: the button floats over the photo and resizeEvent() places it. It must
        // exist before the resize below.
        _close = new ui::NasIconButton(ui::NasIcon::close, {.box = 40, .iconSize = 24, .radius = 20, .iconColor = QColor(Qt::white)},
                                       t("common.close"), [this] { close(); }, this);
        _close->setObjectName(QStringLiteral("ticketPhotoClose"));
        const QSize window = parent ? parent->window()->size() : QSize(900, 700);
        // 85% of the parent's window, so a window of 1000 by 800 gives a dialog of 850 by 680.
        resize(window * 0.85);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        _close->move(width() - _close->width() - 8, 8);
        // Keeps the button above the photo, which fills the whole dialog.
        _close->raise();
    }

private:
    ui::NasIconButton* _close;
};

}  // namespace

PhotoTicketsPage::PhotoTicketsPage(PhotoContext context, bool /*embedded*/, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoTicketsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The texts are translated while the widgets are built, so a change of language needs a
    // rebuild but no new request.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
}

void PhotoTicketsPage::reload() {
    // The request shares ownership of the client, so it doesn't need the page to keep the client
    // alive.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    runDetached(runPageLoad(
        this, _load, [this] { rebuild(); }, [client] { return client->photoTickets(); },
        [this](PhotoTicketResponse answer) { _answer = std::move(answer); }));
}

// Returns copies in the order of the answer, and nothing before the first answer has come. "all"
// also lets through tickets of a kind that has no tab.
std::vector<PhotoTicket> PhotoTicketsPage::_visible() const {
    std::vector<PhotoTicket> out;
    if (!_answer) return out;
    for (const PhotoTicket& ticket : _answer->tickets)
        if (_kind == QLatin1String("all") || ticket.kind == _kind) out.push_back(ticket);
    return out;
}

// Filters what is already loaded. The kind isn't checked: one that no ticket has leads to the
// empty state.
void PhotoTicketsPage::selectKind(const QString& kind) {
    _kind = kind;
    rebuild();
}

// The order of the cases matters. Loading and error win over an answer kept from an earlier load,
// a degraded answer shows its reason instead of a list, and body() comes last because it reads
// _answer without a check.
void PhotoTicketsPage::rebuild() {
    QWidget* next = nullptr;
    if (_load.loading) next = new ui::NasLoading;
    else if (_load.error) next = new ui::NasErrorState(*_load.error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    else if (!_answer) next = new QWidget;
    else if (_answer->degraded)
        next = new ui::NasEmptyState(t("ui.photo.039"), _answer->reason.isEmpty() ? t("ui.photo.h1fbca6") : _answer->reason, ui::NasIcon::receiptLong);
    else next = body();
    // The old content is replaced as a whole, so the tabs, the cards and the scroll area are new
    // after each rebuild.
    ui::replaceChild(this, _content, next);
}

// The selected tab is marked from _kind as it is created; a tap goes through selectKind(), which
// builds the row again.
QWidget* PhotoTicketsPage::_kindTabs() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("ticketKinds"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 4, 16, 0);
    row->setSpacing(8);
    for (const auto& [kind, key] : {std::pair{"all", "photo.ticket.all"}, std::pair{"train", "photo.ticket.train"}, std::pair{"flight", "photo.ticket.flight"}}) {
        // This value is compared with the kind of a ticket, so it must stay as it is in every
        // language; only the key beside it is translated.
        const QString value = QLatin1String(kind);
        auto* tab = new PhotoUnderlineTab(t(key), _kind == value, [this, value] { selectKind(value); });
        tab->setObjectName(QStringLiteral("ticketKind:") + value);
        row->addWidget(tab);
    }
    row->addStretch(1);
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(bar);
    stack->addWidget(new PhotoDivider);
    return column;
}

QWidget* PhotoTicketsPage::body() {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(_kindTabs());

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    // The counts describe the whole answer, not the chosen tab: with 3 train tickets among 5, the
    // train tab still says 5.
    auto* scan = ui::makeLabel(t("photo.memoryScan", {{QStringLiteral("scanned"), countedText(QStringLiteral("count.photos"), _answer->scanned)},
                                                      {QStringLiteral("tickets"), countedText(QStringLiteral("count.tickets"), qint64(_answer->tickets.size()))},
                                                      {QStringLiteral("trips"), countedText(QStringLiteral("count.trips"), qint64(_answer->trips.size()))}}),
                               12, QFont::Normal, ui::NasTextColor::secondary());
    scan->setObjectName(QStringLiteral("ticketScan"));
    column->addWidget(scan);
    const std::vector<PhotoTicket> visible = _visible();
    // Reached when the filter leaves nothing, too. The loop below then has no groups, so this is
    // all that follows the scan line.
    if (visible.empty()) column->addWidget(new ui::NasEmptyState(t("ui.photo.040"), t("ui.photo.he4d611"), ui::NasIcon::receiptLong));
    for (const auto& [key, tickets] : _groups(visible)) {
        auto* heading = ui::makeLabel(_monthLabel(key), 15, QFont::Bold, ui::NasTextColor::onSurface());
        heading->setObjectName(QStringLiteral("ticketMonth:") + key);
        column->addWidget(heading);
        // The box asks for the columns by its width, two from kTwoColumnWidth on, and gives each
        // card the same height whatever its texts.
        auto* cards = new PhotoColumnsBox([](int width) { return width >= kTwoColumnWidth ? 2 : 1; }, [](double) { return kCardHeight; });
        cards->setObjectName(QStringLiteral("ticketCards:") + key);
        for (const PhotoTicket& ticket : tickets) cards->addCard(ticketCard(ticket));
        column->addWidget(cards);
    }
    column->addStretch(1);
    // Only the list scrolls; the tabs above it stay in place.
    outer->addWidget(photoScroll(list), 1);
    return page;
}

QWidget* PhotoTicketsPage::ticketCard(const PhotoTicket& ticket) {
    // Copied because the handlers below run long after the ticket, which belongs to a temporary
    // list in body(), is gone.
    const QString path = ticket.path;
    auto* card = new TicketCard([this, path] { _openTicketPhoto(path); });
    card->setObjectName(QStringLiteral("ticketCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 8, 4, 8);
    row->setSpacing(10);
    auto* photo = new ui::NasCoverImage(
        {.url = _thumb(_context, path, 480), .headers = _context.authHeaders(), .icon = ui::NasIcon::receipt, .cacheWidth = 240, .radius = 6},
        &_context.loader());
    photo->setFixedSize(76, 62);
    // Lets a press on the photo reach the card, which handles the tap as a whole.
    photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(photo);

    const TicketTexts texts = ticketTextsOf(ticket);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto* top = new QHBoxLayout;
    // The stretch gives the kind label the free width and so pushes the price to the right edge.
    top->addWidget(ui::makeLabel(ticket.kindLabel, 11, QFont::Normal, ui::NasTextColor::secondary()), 1);
    if (!texts.price.isEmpty()) {
        auto* price = ui::makeLabel(texts.price, 13, QFont::Bold, ui::NasTextColor::primary());
        price->setObjectName(QStringLiteral("ticketPrice"));
        top->addWidget(price);
    }
    middle->addLayout(top);
    auto* route = ui::makeLabel(texts.route, 14, QFont::Bold, ui::NasTextColor::onSurface());
    route->setObjectName(QStringLiteral("ticketRoute"));
    middle->addWidget(route);
    auto* detail = ui::makeLabel(texts.detail, 12, QFont::Normal, ui::NasTextColor::secondary());
    detail->setObjectName(QStringLiteral("ticketDetail"));
    middle->addWidget(detail);
    // As with the photo, a press on these two texts is meant for the card.
    for (QWidget* label : {static_cast<QWidget*>(route), static_cast<QWidget*>(detail)}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addLayout(middle, 1);

    // Created without a handler, because the handler needs the button itself as the anchor of its
    // menu.
    auto* more = new ui::NasIconButton(ui::NasIcon::moreHoriz, {.box = 32, .iconSize = 18, .radius = 16}, t("common.more"), {});
    more->setObjectName(QStringLiteral("ticketMenu"));
    // The entries are made on each press, so nothing has to be kept in step between two openings.
    more->setOnPressed([this, more, path] {
        const std::vector<ui::NasMenuEntry> entries = {{t("common.open"), ui::NasIcon::openInNew, [this, path] { _openTicketPhoto(path); }},
                                                       {t("video.action.copyPath"), ui::NasIcon::copy, [this, path] { runDetached(_copyTicketPath(path)); }}};
        auto* menu = new ui::NasMenuPopup(entries, more);
        menu->setObjectName(QStringLiteral("ticketMenuPopup"));
        ui::nasPopupMenuUnder(menu, more);
    });
    row->addWidget(more, 0, Qt::AlignVCenter);
    return card;
}

void PhotoTicketsPage::_openTicketPhoto(const QString& path) {
    auto* dialog = new TicketPhotoDialog(this, _context, path);
    // open() returns at once, so the page goes on running behind the dialog.
    dialog->open();
}

// The path is taken by value so that the coroutine has its own copy, independent of the menu entry
// that started it.
QCoro::Task<void> PhotoTicketsPage::_copyTicketPath(QString path) {
    // The snack host is taken first: the page may be gone by the time the clipboard answers.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    nativeDialogs().setClipboardText(path);
    // The guarded pointer is null if the host has been destroyed; the path is copied all the same,
    // only the message is left out.
    if (host) ui::NasSnack::showOn(host, ui::translated("common.copied"));
    co_return;
}

}  // namespace nas

#include "moc_photo_tickets_page.cpp"

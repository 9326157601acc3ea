/*
 * Asks whether to remove torrents and covers the window while the removal runs. The question is a
 * confirmation dialog with an added check box; box and coroutine share one flag, read only after
 * the user has confirmed. The progress view is a child laid over the whole window that takes
 * presses and keys and follows the window's size. Its caller opens it, keeps the guarded pointer
 * and passes that pointer back to dismiss it.
 */
#include "features/transmission/torrent_dialogs.h"

#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

namespace nas {
namespace {

class ProgressPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        ui::paintRoundedBox(painter, rect(), ui::nasTheme(this).dialog.radius, ui::nasTheme(this).dialog.color, ui::nasStyle(this)->borderColor);
    }
};

constexpr qsizetype kNamedAtMost = 6;

// The question, then the torrents it covers one per line; beyond the first few, how many more.
QString removalMessage(const QStringList& titles) {
    QStringList lines{nas::tr(QStringLiteral("transmission.removeConfirm"))};
    // mid() copes with shorter lists, so no length check is needed. Eight titles give the
    // question, six names and a line counting 2 more; six or fewer give no such line.
    lines << titles.mid(0, kNamedAtMost);
    if (titles.size() > kNamedAtMost)
        lines << nas::tr(QStringLiteral("transmission.removeMore"), {{QStringLiteral("count"), QString::number(titles.size() - kNamedAtMost)}});
    return lines.join(u'\n');
}

// The confirmation with a "delete the files too" box above its buttons; the box writes `deleteData`.
ui::NasConfirmDialog* openRemovalQuestion(QWidget* context, const QStringList& titles, const std::shared_ptr<bool>& deleteData) {
    const auto texts = [titles] {
        return ui::NasConfirmDialog::Texts{nas::tr(QStringLiteral("transmission.batchRemove")), removalMessage(titles),
                                           nas::tr(QStringLiteral("common.confirm")), nas::tr(QStringLiteral("common.cancel"))};
    };
    ui::NasConfirmDialog* dialog = ui::NasConfirmDialog::open(context, texts);
    QCheckBox* box = ui::makeNasCheckBox(QString());
    box->setObjectName(QStringLiteral("removeFilesCheck"));
    ui::keepText(box, ui::translated(QStringLiteral("transmission.removeFiles")));
    // The callback holds its own share of the flag, so the flag outlives whichever of the box and
    // the waiting coroutine goes first.
    QObject::connect(box, &QCheckBox::toggled, box, [deleteData](bool on) { *deleteData = on; });
    // Above the buttons, which are the panel's last row.
    auto* column = qobject_cast<QVBoxLayout*>(dialog->panel()->layout());
    // Both positions are counted from the end, and the count grows in between. With three items
    // the box goes to index 2, then the spacing to index 3, between the box and the buttons.
    column->insertWidget(column->count() - 1, box);
    column->insertSpacing(column->count() - 1, 20);
    // The added box makes the panel taller, so it is sized again and then centred by its new size.
    dialog->panel()->adjustSize();
    dialog->panel()->move((dialog->width() - dialog->panel()->width()) / 2, (dialog->height() - dialog->panel()->height()) / 2);
    return dialog;
}

}  // namespace

// Three outcomes: no value when the question is declined, false for removing the torrents alone,
// true for removing their files too. Callers must test for a value before reading it, as false
// still means "remove".
QCoro::Task<std::optional<bool>> askTorrentRemoval(QWidget* context, QStringList titles) {
    auto deleteData = std::make_shared<bool>(false);
    QCoro::Task<bool> answering = ui::NasConfirmDialog::answerOf(openRemovalQuestion(context, titles, deleteData));
    if (!co_await std::move(answering)) co_return std::nullopt;
    co_return std::optional<bool>(*deleteData);
}

TorrentRemovalProgress::TorrentRemovalProgress(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("torrentRemovalProgress"));
    setFocusPolicy(Qt::StrongFocus);
    // The view is not in the window's layout, so it learns of a new window size only through this
    // filter.
    window->installEventFilter(this);
    panel_ = new ProgressPanel(this);
    // The window's width less 48, held between 260 and 360: a window of 320 gives 272, one of 1000
    // gives 360.
    panel_->setFixedWidth(std::min(360, std::max(260, window->width() - 48)));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(24, 22, 24, 24);
    column->setSpacing(14);
    QLabel* title = ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    ui::keepText(title, ui::translated(QStringLiteral("transmission.deleting")));
    column->addWidget(title);
    QLabel* hint = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    ui::keepText(hint, ui::translated(QStringLiteral("transmission.deletingHint")));
    column->addWidget(hint);
    auto* bar = new QProgressBar;
    // An empty range makes Qt show a busy bar, as no progress figure is passed in here.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    ui::followSchemeSheet(bar, [](const ui::NasTheme& theme) {
        return QStringLiteral("QProgressBar{border:none;border-radius:3px;background:%1}QProgressBar::chunk{border-radius:3px;background:%2}")
            .arg(theme.colors.surfaceContainerHighestOrSurface().name(QColor::HexArgb), theme.colors.primary.name(QColor::HexArgb));
    });
    column->addWidget(bar);
    panel_->adjustSize();
    centre();
}

// Raised above the window's other children, and given the focus so that key presses arrive here
// and not at the control used last. The window owns the view, so the returned pointer turns null
// if the window goes first.
QPointer<TorrentRemovalProgress> TorrentRemovalProgress::open(QWidget* context) {
    auto* progress = new TorrentRemovalProgress(context->window());
    progress->show();
    progress->raise();
    progress->setFocus(Qt::OtherFocusReason);
    return progress;
}

// Clears the caller's pointer at once while the view goes when control returns to the event loop.
// A null pointer is accepted, so a second call does nothing.
void TorrentRemovalProgress::dismiss(QPointer<TorrentRemovalProgress>& progress) {
    if (progress) progress->deleteLater();
    progress = nullptr;
}

// The view must be resized before the panel is moved, since the panel's position is worked out
// from the view's new size.
void TorrentRemovalProgress::centre() {
    setGeometry(parentWidget()->rect());
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void TorrentRemovalProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ui::nasTheme(this).dialog.barrier);
    // Painted by the view and not by the panel, because a child's painting is clipped to its own
    // rectangle and a shadow lies outside it.
    ui::paintShadows(painter, panel_->geometry(), ui::nasTheme(this).dialog.radius, ui::nasStyle(this)->panelShadows);
}

// Accepting the event keeps it from being passed on to the parent window; the key handler below
// does the same.
void TorrentRemovalProgress::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TorrentRemovalProgress::keyPressEvent(QKeyEvent* event) { event->accept(); }

bool TorrentRemovalProgress::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) centre();
    // The event is only observed: the base class's answer is returned, so the window still handles
    // its own resize.
    return QWidget::eventFilter(watched, event);
}

}  // namespace nas

#include "moc_torrent_dialogs.cpp"

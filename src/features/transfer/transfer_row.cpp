/*
 * Lays out one transfer session as a row: direction icon, a text column, then the buttons its
 * state allows. Everything is read from the session in the constructor and nothing is updated
 * later, so a change of state or progress needs a new row. Open states get a bar with a progress
 * line, the others a single state line. Which buttons appear is decided by the caller's flags, and
 * each press goes to a callback the caller supplied.
 */
#include "features/transfer/transfer_row.h"

#include "nas_core/api/models/transfer.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace nas {

namespace {

constexpr int kLinePixels = 12;

// No value means the state asks for no colour of its own, as with active, pending or paused
// sessions; the icon view then gets none.
std::optional<QColor> iconColorFor(const QString& state, const QWidget* context) {
    if (state == QLatin1String("failed")) return ui::nasDanger(context);
    if (state == QLatin1String("done") || state == QLatin1String("canceled")) return ui::nasTextSecondary(context);
    return std::nullopt;
}

QProgressBar* progressBarFor(const TransferSession& session) {
    auto* bar = new QProgressBar;
    bar->setObjectName("transferProgress");
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    const std::optional<double> fraction = transferFraction(session);
    // A range of 0..0 is Qt's indeterminate bar.
    bar->setRange(0, fraction ? 1000 : 0);
    if (fraction) bar->setValue(int(*fraction * 1000));
    return bar;
}

}  // namespace

TransferRow::TransferRow(const TransferSession& session, const QString& ownerLabel, TransferRowActions shown,
                         Actions actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("transferRow:") + session.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(12);
    // Any direction other than "upload" gets the download icon.
    const bool upload = session.direction == QLatin1String("upload");
    row->addWidget(new ui::NasIconView(upload ? ui::NasIcon::upload : ui::NasIcon::download, 24,
                                       iconColorFor(session.state, parent)), 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    // A session without a name is titled by its path, so the row keeps something to be told by.
    auto* title = ui::makeLabel(session.name.isEmpty() ? session.path : session.name, 14, QFont::Medium,
                                ui::NasTextColor::onSurface());
    title->setObjectName("transferTitle");
    text->addWidget(title);
    auto* subtitle = ui::makeLabel(ownerLabel + QStringLiteral(" · ") + formatTransferBytes(session.size), kLinePixels,
                                   QFont::Normal, ui::NasTextColor::secondary());
    subtitle->setObjectName("transferSubtitle");
    text->addWidget(subtitle);
    // Both branches name their label "transferLine", and just one of them runs, so a row has a
    // single widget of that name whatever its state.
    if (isOpenTransferState(session.state)) {
        text->addWidget(progressBarFor(session));
        auto* progress = ui::makeLabel(transferProgressLine(session), kLinePixels, QFont::Normal, ui::NasTextColor::secondary());
        progress->setObjectName("transferLine");
        text->addWidget(progress);
    } else {
        const bool failed = session.state == QLatin1String("failed");
        auto* line = ui::makeLabel(transferStateLine(session), kLinePixels, QFont::Normal,
                                   failed ? ui::NasTextColor::danger() : ui::NasTextColor::secondary());
        line->setObjectName("transferLine");
        text->addWidget(line);
    }
    row->addLayout(text, 1);

    // A button that is not shown is never created, and its callback is dropped with the parameter.
    // Buttons line up from left to right in the order of the calls below. The callbacks are moved
    // out of `actions`, so each can be handed on only once.
    const auto addButton = [&](bool show, ui::NasIcon icon, const char* tooltipKey, const char* name, std::function<void()> onPressed) {
        if (!show) return;
        auto* button = new ui::NasIconButton(icon, {}, nas::tr(QString::fromLatin1(tooltipKey)), std::move(onPressed));
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button, 0, Qt::AlignVCenter);
    };
    addButton(shown.pause, ui::NasIcon::pause, "transfer.pause", "transferPause", std::move(actions.pause));
    addButton(shown.resume, ui::NasIcon::playArrow, "transfer.resume", "transferResume", std::move(actions.resume));
    addButton(shown.retry, ui::NasIcon::refresh, "ui.transfer.008", "transferRetry", std::move(actions.retry));
    addButton(shown.cancel, ui::NasIcon::close, "transfer.cancel", "transferCancel", std::move(actions.cancel));
}

}  // namespace nas

#include "moc_transfer_row.cpp"

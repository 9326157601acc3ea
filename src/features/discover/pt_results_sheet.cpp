/*
 * Fills a panel along the window's lower edge with the controller's tracker results, one row per
 * result with a send button. The rows hold no state: a change of the search state, the results,
 * the submissions or the language makes rebuild() discard them and build new ones. What was sent
 * or is being sent lives in the CandidateSubmissions object, which is why it survives a rebuild.
 * The outcome of a send goes to a status label outside the rebuilt layout. The controller is held
 * weakly and checked before each later use.
 */
#include "features/discover/pt_results_sheet.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_format.h"
#include "features/discover/discover_view_parts.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas::discover {

namespace {

// Puts the fallback in place of an empty text, so that detailLine shows a dash and not a gap
// between two separators.
QString textOr(const Json& row, const char* key, const QString& fallback) {
    const QString text = rowText(row, key);
    return text.isEmpty() ? fallback : text;
}

}  // namespace

PtResultsSheet::PtResultsSheet(DiscoverController& controller, QWidget* window)
    : NasDialogFrame(window, discoverText(QStringLiteral("discover_pt_results"))), _controller(&controller) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("ptResultsSheet");
    keepOwnPlacement();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    _content = new QVBoxLayout(inner);
    _content->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);
    _status = new QLabel(this);
    ui::usePlainText(_status);
    _status->setWordWrap(true);
    _status->hide();
    layout->addWidget(_status);
    // Has to exist before the rebuild() at the end of the constructor, because each row asks it
    // for its icon and whether its button is enabled.
    _submissions = new CandidateSubmissions(controller, this);
    connect(_submissions, &CandidateSubmissions::changed, this, &PtResultsSheet::rebuild);
    connect(_submissions, &CandidateSubmissions::finished, this, &PtResultsSheet::showOutcome);
    connect(controller.searching.signal(), &ChangeSignal::changed, this, &PtResultsSheet::rebuild);
    connect(controller.ptResults.signal(), &ChangeSignal::changed, this, &PtResultsSheet::rebuild);
    // The status label is not part of _content, so rebuild() leaves it alone and its text is set
    // again here, if a send has already reported one.
    ui::onLanguageChange(this, [this] {
        rebuild();
        if (_outcome) _status->setText(*_outcome);
    });
    rebuild();
}

// With site "A", no resolution and 12 seeders the line reads "A · - · size · ↑12". at() is reached
// only when the size is present; otherwise _fmtSize gets a null value.
QString PtResultsSheet::detailLine(const Json& r) {
    return rowText(r, "site_name") + QStringLiteral(" · ") + textOr(r, "resolution", QStringLiteral("-")) + QStringLiteral(" · ") +
           _fmtSize(r.is_object() && r.contains("size_bytes") ? r.at("size_bytes") : Json()) + QStringLiteral(" · ↑") +
           textOr(r, "seeders", QStringLiteral("-"));
}

// Placing on every show picks up a window that was moved or resized while the sheet was hidden.
void PtResultsSheet::showEvent(QShowEvent* event) {
    placeAtBottom();
    NasDialogFrame::showEvent(event);
}

void PtResultsSheet::placeAtBottom() {
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    const QRect area = window->geometry();
    // A running search needs room for the spinner only, 200 pixels; results take 70% of the
    // window. The next line caps both at the window's height, so a window 150 high gets a sheet of
    // 150.
    const int height = _controller && _controller->searching() ? 120 + 80 : int(area.height() * 0.7);
    setFixedSize(area.width(), std::min(height, area.height()));
    // Placed by its own area, as the window's is read: a move places the frame, which then stands past the window's.
    setGeometry(area.left(), area.bottom() - this->height() + 1, width(), this->height());
}

// The old rows go before the controller check, so a sheet whose controller is gone ends up empty.
void PtResultsSheet::rebuild() {
    ui::discardLayoutItems(_content);
    if (!_controller) return;
    if (_controller->searching()) {
        auto* spinner = new ui::NasSpinner(36, 4);
        _content->addStretch(1);
        _content->addWidget(spinner, 0, Qt::AlignCenter);
        _content->addStretch(1);
        // The height depends on the search state, so a visible sheet is placed again after a
        // rebuild; a hidden one waits for showEvent.
        if (isVisible()) placeAtBottom();
        return;
    }
    auto* title = new QLabel(dtr("discover_pt_results"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    _content->addWidget(title);
    const Json& results = _controller->ptResults();
    for (int i = 0; i < int(results.size()); ++i) {
        const Json& r = results[std::size_t(i)];
        auto* row = new QWidget;
        row->setObjectName("ptResultRow");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* texts = new QVBoxLayout;
        auto* name = discoverLinesLabel(rowText(r, "title"), 2);
        auto* detail = new QLabel(detailLine(r));
        ui::usePlainText(detail);
        detail->setObjectName("ptResultDetail");
        ui::followTextColor(detail, ui::NasTextColor::secondary());
        texts->addWidget(name);
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        const auto candidate = CandidateSubmissions::candidateOf(r);
        const bool done = candidate && _submissions->isSubmitted(*candidate);
        // The handler keeps the row's index and looks the result up at the click. New results
        // replace the buttons too, which keeps index and row in step.
        auto* send = new ui::NasIconButton(done ? ui::NasIcon::checkCircle : ui::NasIcon::download, {}, nas::tr("discover.sheet.submitted"),
                                           [this, i] { submitRow(i); });
        send->setObjectName("ptResultSubmit");
        send->setEnabled(_submissions->canSubmit(r));
        line->addWidget(send);
        _content->addWidget(row);
    }
    if (results.empty()) {
        auto* empty = new QLabel(dtr("discover_pt_empty"));
        empty->setObjectName("ptResultsEmpty");
        _content->addWidget(empty);
    }
    _content->addStretch(1);
    if (isVisible()) placeAtBottom();
}

// The bounds are checked against the present results, since the method is public and the list can
// have shrunk since the caller chose the row.
void PtResultsSheet::submitRow(int row) {
    if (!_controller || row < 0 || row >= int(_controller->ptResults().size())) return;
    _submissions->submit(_controller->ptResults()[std::size_t(row)]);
}

void PtResultsSheet::showOutcome(bool success, const LiveText& text) {
    _outcome = text;
    _status->setText(*_outcome);
    ui::followTextColor(_status, success ? ui::NasTextColor::onSurface() : ui::NasTextColor::danger());
    _status->show();
}

}  // namespace nas::discover

#include "moc_pt_results_sheet.cpp"

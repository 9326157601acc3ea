/*
 * Shows a failed load as a line of text with a retry button and hides itself when there is no
 * failure. redraw takes the failure from the controller on each change of listFailures or of the
 * language, and showEvent uses _redrawing to tell its own appearance from that of the tab.
 */
#include "features/discover/list_load_failure.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"

#include <QHBoxLayout>

namespace nas::discover {

QString loadFailedText(const QString& error) { return nas::tr(QStringLiteral("discover.loadFailed"), {{QStringLiteral("error"), error}}); }

// `lists` holds bare addresses that are only handed to listFailure as keys. `retry` must be
// callable, as it is run without a check.
ListLoadFailure::ListLoadFailure(DiscoverController& controller, std::vector<const void*> lists, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), _controller(&controller), _lists(std::move(lists)), _retry(std::move(retry)) {
    setObjectName("discoverListLoadFailure");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 8);
    _text = new ui::NasElidedLabel(QString(), ui::NasTextColor::danger());
    _text->setObjectName("discoverListLoadFailureText");
    _text->setWrapping(true);
    row->addWidget(_text, 1);
    auto* again = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [this] { _retry(); }), ui::translated("common.retry"));
    again->setObjectName("discoverListLoadRetry");
    row->addWidget(again, 0, Qt::AlignVCenter);
    connect(controller.listFailures.signal(), &ChangeSignal::changed, this, &ListLoadFailure::redraw);
    ui::onLanguageChange(this, [this] { redraw(); });
    redraw();
}

QString ListLoadFailure::text() const { return isHidden() ? QString() : _text->text(); }

void ListLoadFailure::redraw() {
    // With the controller gone, the empty failure hides the line.
    const KeptFailure failure = _controller ? _controller->listFailure(_lists) : KeptFailure();
    if (failure) _text->setText(loadFailedText(*failure));
    // setVisible can call showEvent before it returns, so the flag must be set around it;
    // otherwise each new failure would start a retry at once, which could fail and loop. If the
    // tab is hidden when the failure comes, showEvent runs later, with the flag false, and does
    // retry.
    _redrawing = true;
    setVisible(bool(failure));
    _redrawing = false;
}

void ListLoadFailure::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown with its tab, not because a failure just came.
    if (!_redrawing) _retry();
}

}  // namespace nas::discover

#include "moc_list_load_failure.cpp"

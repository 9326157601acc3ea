/*
 * Supplies the shared parts around music lists: failure line, load error, empty state, menu and
 * the widgets that switch between them. MusicListBody and MusicAsyncListState each hold their
 * alternatives in a stacked layout and pick one from a few flags, with existing content ahead of
 * the rest; only the former has an error page. MusicOverlayHost instead keeps its page visible and
 * lays a second widget over it.
 */
#include "features/music/shell/common/music_frame_pieces.h"

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nas::music {

QWidget* makeMusicFailureLine(std::function<void()> retry, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("musicListFailureLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(16, 0, 16, 4);
    ui::NasElidedLabel* failed = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::danger());
    ui::keepText(failed, textOf("music_detail_load_failed"));
    // The stretch lets the message take the spare width and pushes the retry button to the right.
    row->addWidget(failed, 1);
    auto* again = new ui::NasButton(QString(), ui::NasButton::Variant::text, std::move(retry));
    ui::keepText(again, textOf("retry"));
    row->addWidget(again);
    return line;
}

QWidget* makeMusicLoadError(std::function<void()> retry, QWidget* parent) {
    auto* error = new ui::NasErrorState(MusicCompatTr::tr(QStringLiteral("music_detail_load_failed")), std::move(retry),
                                        MusicCompatTr::tr(QStringLiteral("retry")), parent);
    error->setObjectName(QStringLiteral("musicListError"));
    // The constructor took the texts as plain strings; these two calls tie the button and the
    // message to their text sources.
    ui::keepText(error->retryButton(), textOf("retry"));
    ui::keepStateTexts(error, textOf("music_detail_load_failed"));
    return error;
}

MusicListBody::MusicListBody(QWidget* content, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), _retry(std::move(retry)), _content(content) {
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _progress = new ui::NasLoading;
    _empty = makeMusicEmptyState();
    // Goes through the member, so the error's button and showEvent() run the same retry.
    _error = makeMusicLoadError([this] { _retry(); });
    for (QWidget* w : {_progress, _content, _empty, _error}) _stack->addWidget(w);
}

void MusicListBody::sync(bool empty, bool loading, bool failed) {
    // The order decides. Entries stay visible while more load or after a failure; without entries,
    // loading wins over an earlier failure, so sync(true, true, true) shows the progress during a
    // retry.
    _stack->setCurrentWidget(!empty ? _content : loading ? _progress : failed ? _error : _empty);
}

QWidget* MusicListBody::current() const { return _stack->currentWidget(); }

void MusicListBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Coming back to a page that ended in an error tries the load again without a click.
    if (_stack->currentWidget() == _error && _retry) _retry();
}

void MusicListBody::setEmptyView(QWidget* empty) {
    // Noted first, because removing the current widget makes the layout switch to another one. The
    // new view takes the same index and is made current again if the old one was. The old one is
    // discarded, so `empty` must be a different widget.
    const bool shown = _stack->currentWidget() == _empty;
    const int at = _stack->indexOf(_empty);
    _stack->removeWidget(_empty);
    _stack->insertWidget(at, empty);
    ui::discardWidget(_empty);
    _empty = empty;
    if (shown) _stack->setCurrentWidget(_empty);
}

ui::NasMenuPopup* showMusicMenuBelow(QWidget* anchor, const std::vector<ui::NasMenuEntry>& entries, const QString& name) {
    auto* menu = new ui::NasMenuPopup(entries, anchor);
    menu->setObjectName(name);
    // Opens at the anchor's left edge, 4 below its bottom: for an anchor 40 high, at (0, 44) in
    // its coordinates.
    menu->popupAt(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
    return menu;
}

QWidget* makeMusicEmptyState(QWidget* parent) {
    auto* empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("musicEmptyState"));
    auto* column = new QVBoxLayout(empty);
    // With the stretch at the end, this centres icon and text vertically.
    column->addStretch();
    auto* icon = new ui::NasIconView(ui::NasIcon::inbox, 48);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ui::NasElidedLabel* text = ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary());
    ui::keepText(text, textOf("no_data"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch();
    return empty;
}

MusicAsyncListState::MusicAsyncListState(QWidget* content, QWidget* emptyOverlay, QWidget* parent) : QWidget(parent), _content(content) {
    QWidget* empty = nullptr;
    if (emptyOverlay) {
        // The overlay lies over the empty state, both filling the area.
        empty = new QWidget;
        auto* layers = new QStackedLayout(empty);
        // The default mode would hide the layer that is not current; here both stay visible and
        // the current one lies on top.
        layers->setStackingMode(QStackedLayout::StackAll);
        layers->addWidget(emptyOverlay);
        layers->addWidget(makeMusicEmptyState());
        layers->setCurrentWidget(emptyOverlay);
    } else {
        empty = makeMusicEmptyState();
    }
    build(empty);
}

MusicAsyncListState::MusicAsyncListState(QWidget* content, const EmptyBuilder& emptyBuilder, QWidget* parent)
    : QWidget(parent), _content(content) {
    QWidget* empty = emptyBuilder ? emptyBuilder() : nullptr;
    // A missing builder and one that returns null both lead to the standard empty state.
    build(empty ? empty : makeMusicEmptyState());
}

// Shared end of both constructors, which must have set `_content` before. The list starts in its
// progress state until the owner reports otherwise.
void MusicAsyncListState::build(QWidget* empty) {
    _empty = empty;
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _progress = new ui::NasLoading;
    _progress->setObjectName(QStringLiteral("musicListProgress"));
    _stack->addWidget(_progress);
    _stack->addWidget(_content);
    _stack->addWidget(_empty);
    setState(true, true);
}

MusicAsyncListState::Shown MusicAsyncListState::shownFor(bool loading, bool isEmpty) {
    // Loading matters only for an empty list: (true, false) gives content, (true, true) progress
    // and (false, true) empty.
    if (!isEmpty) return Shown::content;
    return loading ? Shown::progress : Shown::empty;
}

void MusicAsyncListState::setState(bool loading, bool isEmpty) {
    _shown = shownFor(loading, isEmpty);
    _stack->setCurrentWidget(_shown == Shown::progress ? _progress : _shown == Shown::content ? _content : _empty);
}

MusicOverlayHost::MusicOverlayHost(QWidget* page, QWidget* parent) : QWidget(parent), _page(page) {
    // setParent() hides a widget, so it has to be shown again afterwards.
    _page->setParent(this);
    _page->setGeometry(rect());
    _page->show();
}

void MusicOverlayHost::setOverlay(QWidget* overlay) {
    // Without this check, setting the same overlay again would discard the widget about to be
    // shown.
    if (_overlay == overlay) return;
    if (_overlay) ui::discardWidget(_overlay);
    _overlay = overlay;
    // Null just takes the old overlay away and leaves the page uncovered.
    if (!_overlay) return;
    _overlay->setParent(this);
    _overlay->setGeometry(rect());
    _overlay->raise();
    _overlay->show();
}

void MusicOverlayHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages these two, so both follow the host's size here.
    _page->setGeometry(rect());
    if (_overlay) _overlay->setGeometry(rect());
}

}  // namespace nas::music

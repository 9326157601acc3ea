/*
 * Shows an episode's script and its sources, fetched when the dialog is made. The body has three
 * states, waiting, failed and loaded, told apart by which of `_loadError` and `_script` is set.
 * The constructor builds the waiting body and starts the request; when that ends, one of the two
 * is filled and the body is built a second time. The dialog may be closed in between, so the
 * request checks that it still exists before touching it.
 */
#include "features/blog/blog_script_dialog.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/blog/blog_format.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_dialog_scroll.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_divider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace nas::blog {
namespace {


// Plain, selectable text that never opens a link.
QLabel* selectable(const QString& text, int pixelSize, bool secondary) {
    auto* label = ui::makeLabel(text, pixelSize, QFont::Normal, secondary ? ui::NasTextColor::secondary() : ui::NasTextColor::onSurface());
    label->setWrapping(true);
    // The flags for following links by mouse or keyboard are left out, so an address in the text
    // can be marked but not activated.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setOpenExternalLinks(false);
    return label;
}

}  // namespace

BlogScriptDialog::BlogScriptDialog(ApiSession& session, BlogEpisodeItem episode, QWidget* parent)
    : ui::NasTitledDialog(ui::translated("blog.script.title"), parent), _episode(std::move(episode)) {
    setObjectName(QStringLiteral("blogScriptDialog"));
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { accept(); }), ui::translated("common.close"));
    close->setObjectName(QStringLiteral("blogScriptClose"));
    actions()->addWidget(close);
    // Neither result is set yet, so this shows the spinner; it is in place before the request
    // starts.
    rebuild();
    runDetached(_load(session));
}

// Fetches the script once and stores either the answer or the error. Both ways lead to the same
// rebuild, so the spinner gives way on failure too.
QCoro::Task<void> BlogScriptDialog::_load(ApiSession& session) {
    QPointer<BlogScriptDialog> self(this);
    // `session` is a reference, and it is used up to here only, before the coroutine can first be
    // suspended.
    const auto client = session.clientPtr();
    try {
        // Held in a local first: writing straight to `_script` would reach into the dialog before
        // the check that it is still there.
        BlogScriptResponse script = co_await client->blogScript(_episode.id);
        if (!self) co_return;
        _script = std::move(script);
    } catch (...) {
        // The request can also fail after the dialog was closed; then there is nowhere to show the
        // error.
        if (!self) co_return;
        _loadError = std::current_exception();
    }
    rebuild();
}

// Makes the entry for one source; `i` counts from 0 and is shown from 1. The tile has no parent
// until the caller adds it to a layout.
QWidget* BlogScriptDialog::_linkTile(const BlogScriptItem& item, int i) {
    auto* tile = new QWidget;
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 8);
    auto* number = ui::makeLabel(QString::number(i + 1) + QStringLiteral(". "), 12, QFont::Normal, ui::NasTextColor::secondary());
    // Keeps the number beside the first line when the title wraps.
    row->addWidget(number, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(selectable(item.title, 14, false));
    // Joined from the parts that exist, so the dot stands only between two of them: a source
    // without a category shows just its name, and with neither the line is left out.
    QStringList origin;
    if (!item.category.isEmpty()) origin << blogCategoryLabel(item.category);
    if (!item.source.isEmpty()) origin << item.source;
    if (!origin.isEmpty()) column->addWidget(ui::makeLabel(origin.join(QStringLiteral(" · ")), 12, QFont::Normal, ui::NasTextColor::secondary()));
    if (!item.link.isEmpty()) {
        auto* link = selectable(item.link, 12, true);
        link->setObjectName(QStringLiteral("blogScriptLink"));
        column->addWidget(link);
    }
    row->addLayout(column, 1);
    return tile;
}

// Builds the body anew from the current state. The error is tested first, then the missing script,
// so the last branch may read `_script` freely.
void BlogScriptDialog::rebuild() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ui::makeLabel(_episode.title, 12, QFont::Normal, ui::NasTextColor::secondary()));
    column->addSpacing(16);
    if (_loadError) {
        auto* error = ui::makeLabel(nas::tr("blog.loadFailed", {{"error", *_loadError}}), 14, QFont::Normal, ui::NasTextColor::danger());
        error->setObjectName(QStringLiteral("blogScriptError"));
        error->setWrapping(true);
        column->addWidget(error);
    } else if (!_script) {
        column->addSpacing(24);
        column->addWidget(new ui::NasSpinner(24, 2), 0, Qt::AlignHCenter);
        column->addSpacing(24);
    } else {
        // Trimmed for the test alone: a script of mere blanks and line breaks counts as empty,
        // while a real one is shown with its spacing untouched.
        const bool empty = _script->script.trimmed().isEmpty();
        auto* script = selectable(empty ? nas::tr("blog.script.empty") : _script->script, 14, false);
        script->setObjectName(QStringLiteral("blogScriptText"));
        column->addWidget(script);
        column->addSpacing(24);
        column->addWidget(new ui::NasDivider);
        column->addSpacing(16);
        column->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("blog.script.links")));
        column->addSpacing(8);
        const auto& items = _script->items;
        for (int i = 0; i < int(items.size()); ++i) column->addWidget(_linkTile(items[std::size_t(i)], i));
        // True for an empty list as well, so the note appears both when there are no items and
        // when none of them has a link. A single link is enough to suppress it.
        const bool noLink = std::all_of(items.begin(), items.end(), [](const auto& item) { return item.link.isEmpty(); });
        if (noLink) {
            auto* none = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("blog.script.noLinks"));
            none->setObjectName(QStringLiteral("blogScriptNoLinks"));
            // Adds to the 8 below the last tile, making 12; with no tiles the heading's own
            // spacing is enough.
            if (!items.empty()) column->addSpacing(4);
            column->addWidget(none);
        }
    }
    column->addStretch(1);
    // As tall as the text, as far as the window lets it: the dialog keeps itself within its window.
    auto* scroll = new ui::NasDialogScroll(content);
    scroll->setWantedWidth(680);
    setBody(scroll);
}

QCoro::Task<void> showBlogScriptDialog(QWidget* context, ApiSession& session, BlogEpisodeItem episode) {
    auto* dialog = new BlogScriptDialog(session, std::move(episode), context);
    // Set here and not in the constructor, so a dialog made directly is not deleted on closing
    // unless its maker asks for it. After the await the pointer must not be used.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await ui::awaitNasDialog(dialog);
}

}  // namespace nas::blog

#include "moc_blog_script_dialog.cpp"

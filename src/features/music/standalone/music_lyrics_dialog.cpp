/*
 * Fetches one track's lyrics when the dialog is created and shows them as a scrolling list of
 * labels. load() sets the state members (loading, error, lyrics) and calls showContent() once
 * before the request and once after it; showContent() builds a new body from those members each
 * time. The retry button of the error state runs load() again, so both paths share the same steps.
 */
#include "features/music/standalone/music_lyrics_dialog.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/music/standalone/music_track_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace nas::music {

MusicLyricsDialog::MusicLyricsDialog(ApiSession& session, MusicTrack track, QWidget* parent)
    : ui::NasTitledDialog(ui::translated("music.lyricsTitle", {{"title", track.title}}), parent), _session(session), _track(std::move(track)) {
    setObjectName(QStringLiteral("musicLyricsDialog"));
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.close"));
    actions()->addWidget(close);
    runDetached(load());
}

QCoro::Task<void> MusicLyricsDialog::load() {
    // The dialog can be destroyed while the request is under way. Each path after the co_await
    // tests this pointer before it touches a member.
    QPointer<MusicLyricsDialog> self(this);
    _loading = true;
    _error.reset();
    showContent();
    // Client and id are held as locals of the coroutine, so the request does not reach into the
    // dialog for them while it is suspended.
    const auto client = _session.clientPtr();
    const QString id = _track.id;
    try {
        MusicLyricsResponse lyrics = co_await client->musicLyrics(id);
        if (!self) co_return;
        _lyrics = std::move(lyrics);
    } catch (...) {
        // The exception is kept and worded inside the callback, not turned into a fixed text here.
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return;
        _error = LiveText::wordedBy([failure] { return nas::tr("music.lyricsFailed", {{"error", errorMessageOf(failure)}}); });
    }
    _loading = false;
    showContent();
}

QString MusicLyricsDialog::headerLine(const MusicLyricsResponse& lyrics) {
    QStringList parts;
    // A source other than "lrc" or "embedded" gets the third label.
    parts << nas::tr(lyrics.source == QLatin1String("lrc")        ? "ui.music.hff934c"
                     : lyrics.source == QLatin1String("embedded") ? "ui.music.h1e684d"
                                                                  : "ui.music.h7a430c");
    QStringList tags;
    for (const auto& tag : {lyrics.title, lyrics.artist, lyrics.album})
        if (tag && !tag->isEmpty()) tags << *tag;
    // Tags form one part of their own: title "A" and artist "B" without an album give "A · B", set
    // off from its neighbours by "  |  ". Without tags the part is left out, so no separator
    // stands alone.
    if (!tags.isEmpty()) parts << tags.join(QStringLiteral(" · "));
    if (!lyrics.synced) parts << nas::tr("ui.music.h952253");
    return parts.join(QStringLiteral("  |  "));
}

void MusicLyricsDialog::showContent() {
    QWidget* content = nullptr;
    // The order matters: loading comes first, so a retry shows the ring, and an error comes before
    // the lyrics. A missing answer and one without lines share the empty state.
    if (_loading) {
        content = new ui::NasLoading;
    } else if (_error) {
        content = new ui::NasErrorState(*_error, [this] { runDetached(load()); }, nas::tr("common.retry"));
    } else if (!_lyrics || _lyrics->lines.empty()) {
        content = new ui::NasEmptyState(nas::tr("ui.music.016"), nas::tr("ui.music.hdb4c02"), ui::NasIcon::lyrics);
    } else {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 8, 0, 8);
        rows->setSpacing(4);
        auto* header = ui::makeLabel(headerLine(*_lyrics), 12, QFont::Normal, ui::NasTextColor::secondary());
        header->setObjectName(QStringLiteral("musicLyricsHeader"));
        rows->addWidget(header);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        for (const auto& line : _lyrics->lines) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            if (line.timeMs) {
                auto* time = ui::makeLabel(musicClock(*line.timeMs), 12, QFont::Normal, ui::NasTextColor::secondary());
                time->setFont(mono);
                // One width for all times lines up the texts behind them; a line without a time
                // starts at the left edge.
                time->setFixedWidth(48);
                row->addWidget(time, 0, Qt::AlignTop);
            }
            auto* text = ui::makeLabel(line.text, 14, QFont::Normal, ui::NasTextColor::onSurface());
            text->setWrapping(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->addWidget(text, 1, Qt::AlignTop);
            rows->addLayout(row);
        }
        // Takes up the spare height, so a few lines stay together at the top.
        rows->addStretch(1);
        auto* scroll = new QScrollArea;
        // The list follows the width of the scroll area, which gives the wrapping labels a width
        // to wrap at.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(list);
        content = scroll;
    }
    // Each state gets its size from the same call, so changing from the ring to the lyrics does
    // not ask for another body size.
    content->setFixedSize(bodySizeFor(parentWidget(), QSize(520, 420)));
    setBody(content);
}

}  // namespace nas::music

#include "moc_music_lyrics_dialog.cpp"

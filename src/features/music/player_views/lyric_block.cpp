/*
 * Shows the playing track's texts above its lyric and keeps both in step with the values the stage
 * hands over. A lyric text goes through _loadLyric, which fills the shared LyricController and
 * picks the pane kind; _buildPane then replaces the pane widget with one of that kind. The two
 * steps belong together in that order, because _buildPane reads the kind chosen by the load.
 * Positions go straight to the controller, without rebuilding anything, and taps come back through
 * the current onSeek.
 */
#include "features/music/player_views/lyric_block.h"
#include "features/music/player_views/view_text.h"

#include "features/music/player_views/dynamic_lyric_view.h"
#include "features/music/player_views/lyric_search_dialog.h"
#include "features/music/player_views/lyric_view.h"
#include "features/music/player_views/lyrics/dynamic_lyric_parser.h"
#include "features/music/player_views/stage/stage_veil.h"
#include "features/music/shell/compat/music_text_table.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nas::music {
namespace {


}  // namespace

// Loads the lyric and sets the position before the first pane is built, so that pane starts from a
// filled controller. Without a lyric nothing is loaded: the pane kind stays at its default,
// notice, and the load count at 0.
MusicPlayCtrlFullScreenLyricBlock::MusicPlayCtrlFullScreenLyricBlock(MusicLyricBlockValues values, QWidget* parent)
    : QWidget(parent), _values(std::move(values)), _controller(new LyricController(this)) {
    setObjectName(QStringLiteral("musicLyricBlock"));
    setMaximumWidth(640);
    // The default searcher opens the real dialog; setSearcher can replace it, as
    // _showLyricSearchDialog calls only through this member.
    _searcher = [](QWidget* context, QString path, QString fileName, LyricTime duration) {
        return MusicPlayCtrlFullScreenLyricSearchDialog::show(context, std::move(path), std::move(fileName), duration);
    };
    // Taps seek through whatever seek action the stage handed over last.
    _controller->onSeek = [this](LyricTime time) {
        // Read from _values at the moment of the tap, so a later setValues needs no new
        // connection. The action may be empty, and calling an empty std::function would throw.
        if (_values.onSeek) _values.onSeek(time);
    };
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _title = ui::makeLabel(QString(), 24, QFont::Bold, ui::NasTextColor::onSurface());
    _title->setObjectName(QStringLiteral("musicLyricBlockTitle"));
    _album = new QLabel;
    _artist = new QLabel;
    _album->setObjectName(QStringLiteral("musicLyricBlockAlbum"));
    _artist->setObjectName(QStringLiteral("musicLyricBlockArtist"));
    for (QLabel* meta : {_album, _artist}) {
        ui::usePlainText(meta);
        meta->setContentsMargins(0, 10, 0, 0);
    }
    _column->addWidget(_title);
    _column->addWidget(_album);
    _column->addWidget(_artist);
    _column->addSpacing(14);
    auto* search = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined,
                                     [this] { runDetached(_showLyricSearchDialog()); }), textOf("music_search_lyric"));
    search->setObjectName(QStringLiteral("musicLyricBlockSearch"));
    search->setLeadingIcon(ui::NasIcon::search);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(search);
    searchRow->addStretch(1);
    _column->addLayout(searchRow);
    _column->addSpacing(12);
    _syncTexts();
    // "Album: …" and "Singer: …" put the words before the names together: put together again in a new language.
    ui::onLanguageChange(this, [this] { _syncTexts(); });
    const QString lyric = _values.lyric.trimmed();
    if (!lyric.isEmpty()) _loadLyric(lyric);
    _controller->setProgress(_values.position);
    // The lines take the scheme's text colours: made now, and again at a switch of scheme.
    ui::followScheme(this, [this] {
        _buildPane();
        _controller->setProgress(_values.position);
    });
}

// The differences are worked out first, since the move overwrites the old values they are compared
// with. Both lyrics are trimmed, so a change in outer whitespace alone causes no reload and keeps
// the scroll position of the pane.
void MusicPlayCtrlFullScreenLyricBlock::setValues(MusicLyricBlockValues values) {
    const bool lyricChanged = values.lyric.trimmed() != _values.lyric.trimmed();
    const bool positionChanged = values.position != _values.position;
    const bool textsChanged = values.fileName != _values.fileName || values.album != _values.album || values.artist != _values.artist;
    _values = std::move(values);
    // Position ticks come many times a second: the labels are touched only when their texts change.
    if (textsChanged) _syncTexts();
    if (lyricChanged) {
        _loadLyric(_values.lyric.trimmed());
        _buildPane();
    }
    // Comes after the load, so the new position is applied to the new lyric and not to the one
    // being replaced.
    if (positionChanged) _controller->setProgress(_values.position);
}

// Tries the word-timed parser first; text it does not accept goes to the controller as a plain
// lyric. Blank text is still passed on, which replaces the previous track's lyric in the
// controller, and selects the notice.
void MusicPlayCtrlFullScreenLyricBlock::_loadLyric(const QString& text) {
    ++_loads;
    if (std::optional<LyricModel> words = MusicPlayCtrlFullScreenDynamicLyricParser::tryParse(text)) {
        _pane = Pane::wordTimed;
        _controller->loadLyricModel(std::move(*words));
    } else {
        _pane = text.trimmed().isEmpty() ? Pane::notice : Pane::lineTimed;
        _controller->loadLyric(text);
    }
}

// Also restyles the two lines below the title, which is why changeEvent calls it when only the
// palette has changed.
void MusicPlayCtrlFullScreenLyricBlock::_syncTexts() {
    _title->setText(_values.fileName.trimmed());
    const auto meta = [&](QLabel* label, const char* key, const QString& value) {
        const QString v = value.trimmed();
        // A line without a value is hidden whole, or its label words would stand there alone, as
        // in "Album: ".
        label->setVisible(!v.isEmpty());
        label->setText(musicText(key) + QStringLiteral(": ") + v);
        styleMusicLabel(label, 14, kMusicStageMetaOpacity);
    };
    meta(_album, "music_label_album", _values.album);
    meta(_artist, "music_label_singer", _values.artist);
}

// Always makes a new widget, even for the same kind, because the style with its colours is passed
// in at construction.
void MusicPlayCtrlFullScreenLyricBlock::_buildPane() {
    // Null on the first build, when there is no pane to discard yet.
    if (_paneWidget) ui::discardWidget(_paneWidget);
    const QColor onSurface = ui::nasTheme(this).colors.onSurface;
    const LyricStyle style = musicStageLyricStyle(onSurface);
    QWidget* pane = nullptr;
    if (_pane == Pane::lineTimed) {
        pane = new LyricView(_controller, style);
    } else if (_pane == Pane::wordTimed) {
        pane = new MusicPlayCtrlFullScreenDynamicLyricView(_controller, style, [this](LyricTime time) {
            if (_values.onSeek) _values.onSeek(time);
        });
    } else {
        pane = new QWidget;
        pane->setObjectName(QStringLiteral("musicLyricNotice"));
        auto* column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* notice = ui::kept(new QLabel, textOf("music_no_lyric"));
        notice->setObjectName(QStringLiteral("musicLyricNoticeText"));
        styleMusicLabel(notice, 16, 0.75);
        auto* again = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined,
                                        [this] { runDetached(_showLyricSearchDialog()); }), textOf("music_search_lyric"));
        again->setObjectName(QStringLiteral("musicLyricNoticeSearch"));
        again->setLeadingIcon(ui::NasIcon::search, 18);
        column->addWidget(notice, 0, Qt::AlignLeft);
        column->addWidget(again, 0, Qt::AlignLeft);
        column->addStretch(1);
    }
    _paneWidget = pane;
    // Stretch 1 gives the pane the height left over by the texts and the search row, which have
    // none.
    _column->addWidget(pane, 1);
}

// Waits for the user's pick and applies it only if the block still exists and still shows the same
// track. The pick is not written to _values.lyric, so setValues goes on comparing with the stage's
// own text and the next position tick does not undo it.
QCoro::Task<void> MusicPlayCtrlFullScreenLyricBlock::_showLyricSearchDialog() {
    // Copied before the wait, as _values can change meanwhile: if the search began on track A and
    // B is playing at the answer, the paths differ and the pick is dropped.
    const QString path = _values.path;
    const QPointer<MusicPlayCtrlFullScreenLyricBlock> alive = this;
    QCoro::Task<std::optional<QString>> asked = _searcher(this, path, _values.fileName, _values.duration);
    const std::optional<QString> answer = co_await std::move(asked);
    const QString lyric = answer.value_or(QString()).trimmed();
    // A lyric picked for a track that is no longer playing is not this track's lyric.
    if (lyric.isEmpty() || !alive || _values.path != path) co_return;
    _loadLyric(lyric);
    _buildPane();
    _controller->setProgress(_values.position);
}

void MusicPlayCtrlFullScreenLyricBlock::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Handled after the base class has seen the event.
    if (event->type() == QEvent::PaletteChange) _syncTexts();
}

}  // namespace nas::music

#include "moc_lyric_block.cpp"

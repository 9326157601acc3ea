/*
 * Finds lyrics for one audio file, lists the matches and stores the one the user picks. The search
 * words start from a cleaned-up file name; doSearch() fills either the results or the failure, and
 * _rebuildStatus() redraws the list from that state. pick() writes a result's text for the file's
 * path, hands it to the player and, through onPicked, closes the dialog that show() is waiting on.
 * A counter raised by each search tells a late answer whether the list is still its own.
 */
#include "features/music/player_views/lyric_search_dialog.h"
#include "features/music/player_views/view_text.h"

#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/play_service/lyric_api_service.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_dialog_scroll.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

namespace nas::music {
namespace {

const QRegularExpression& audioExt() {
    // The match is tied to the end of the name and needs the dot: "song.MP3" matches, while "mp3
    // demo" and "song.mp3.bak" do not.
    static const QRegularExpression re(QStringLiteral(R"(\.(flac|mp3|ape|wav|m4a|aac|ogg|opus|wma|alac|aiff|aif)$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QLabel* mutedLabel(const QString& text, int pixelSize, const QColor& colour) {
    auto* label = new QLabel(text);
    styleMusicLabel(label, pixelSize, colour);
    return label;
}

// The match badge before a result's title.
QLabel* matchBadge(const QColor& onSurface) {
    auto* badge = mutedLabel(text("music_lyric_close_match"), 11, ui::withOpacity(onSurface, 0.85));
    badge->setObjectName(QStringLiteral("musicLyricMatchBadge"));
    badge->setContentsMargins(6, 2, 6, 2);
    badge->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; }")
                             .arg(ui::withOpacity(onSurface, 0.6).name(QColor::HexArgb)));
    return badge;
}

// A result row: a click anywhere on it picks it, as its button does.
class ResultRow : public QWidget {
public:
    explicit ResultRow(std::function<void()> onClick) : _onClick(std::move(onClick)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release has to be over the row still, so pressing, dragging off and letting go picks
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick) _onClick();
        event->accept();
    }
    // Accepting the press makes Qt send the matching release here; QWidget's own handler would
    // ignore it and pass it on to the parent.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void()> _onClick;
};

}  // namespace

QString lyricSearchTitle(const QString& fileName, const QString& path) {
    QString title = fileName.trimmed();
    // A file name that is blank or still carries an audio extension is given up for the stem of
    // the path.
    if (title.isEmpty() || audioExt().match(title).hasMatch()) title = lyricFileStem(path);
    // This can only change a title taken from the path, since a file name with such an extension
    // was replaced just above.
    title.remove(audioExt());
    // One to three digits, bracketed or not, count as a track number only with a separator after
    // them: "03. Blue Sky" becomes "Blue Sky", while "1999" stays whole.
    static const QRegularExpression trackNumber(QStringLiteral(R"(^\s*[\[\(]?\d{1,3}[\]\)]?[\s\.\-_、]+)"));
    // Brackets alone are enough to mark a number, so "[07]Blue Sky", which has no separator for
    // the pattern above, also becomes "Blue Sky".
    static const QRegularExpression bracketNumber(QStringLiteral(R"(^\s*[\[\(]\d{1,3}[\]\)]\s*)"));
    title.remove(trackNumber);
    title.remove(bracketNumber);
    title = title.trimmed();
    // A name such as "03 -" is emptied by the steps above; the stem, number included, is then used
    // so that there is something to search for.
    return title.isEmpty() ? lyricFileStem(path).trimmed() : title;
}

QString firstLyricLineFromLrc(const QString& lrc) {
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    const QString text = lrc.trimmed();
    if (text.isEmpty()) return {};
    for (const QString& raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        // Looking for the last bracket skips several tags at once: "[00:12.00][01:30.00]Hello"
        // gives "Hello". A line like "[ti:Song]" has nothing after its bracket, so the loop goes
        // on to the next one.
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        // A line with no tag at its start is returned whole, which lets plain untimed lyrics have
        // a first line too.
        if (!line.startsWith(QLatin1Char('[')) || close < 0) return line;
        const QString words = line.mid(close + 1).trimmed();
        if (!words.isEmpty()) return words;
    }
    return {};
}

QString lyricResultDetails(const LyricSearchItem& item) {
    QStringList parts;
    if (!item.artist.trimmed().isEmpty()) parts << item.artist.trimmed();
    if (!item.album.trimmed().isEmpty()) parts << item.album.trimmed();
    // The item's duration counts milliseconds; zero or less adds no part, so no "0:00" is shown.
    if (item.duration > 0) parts << FormatUtil::formatDuration(std::chrono::milliseconds(item.duration));
    return parts.join(QStringLiteral(" · "));
}

// Builds the field row once and puts an initially empty column under it in a scroll area. Later
// changes touch only that column, so the field keeps its text and cursor while results come and
// go.
LyricSearchPanel::LyricSearchPanel(Params params, QWidget* parent) : QWidget(parent), _params(std::move(params)) {
    setObjectName(QStringLiteral("musicLyricSearchPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(4);
    _field = new QLineEdit(lyricSearchTitle(_params.fileName, _params.path));
    _field->setObjectName(QStringLiteral("musicLyricSearchField"));
    _field->setPlaceholderText(musicText("search"));
    _field->addAction(ui::nasQIcon(ui::NasIcon::search, palette().color(QPalette::WindowText), 18), QLineEdit::LeadingPosition);
    _searchButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::search, {}, QString(), [this] { runDetached(doSearch()); }), textOf("search"));
    _searchButton->setObjectName(QStringLiteral("musicLyricSearchButton"));
    connect(_field, &QLineEdit::returnPressed, this, [this] { runDetached(doSearch()); });
    ui::NasDialogFrame::letFieldTakeEnter(_field);
    fieldRow->addWidget(_field, 1);
    fieldRow->addWidget(_searchButton);
    column->addLayout(fieldRow);
    _status = new QWidget;
    _status->setObjectName(QStringLiteral("musicLyricSearchStatus"));
    _statusColumn = new QVBoxLayout(_status);
    _statusColumn->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ui::NasDialogScroll(_status);
    scroll->setMinimumHeight(240);
    scroll->setMaximumHeight(420);
    column->addWidget(scroll);
    _rebuildStatus();
    // A failure is asked again in the new language, so that its reason is told in it; the rest is drawn again.
    ui::onLanguageChange(this, [this] {
        // A search that is still running needs nothing here, because it rebuilds the column itself
        // when it ends.
        if (_failure) runDetached(doSearch());
        else if (!_loading) _rebuildStatus();
    });
    // The first search runs once the dialog is up, if it still is.
    QTimer::singleShot(0, this, [this] {
        // The panel is the context of this call, so deleting it first cancels the call; a panel
        // that is not visible sends no request.
        if (isVisible()) runDetached(doSearch());
    });
}

QString LyricSearchPanel::query() const { return _field->text(); }

// Runs a search with the words in the field. Blank input only shows a hint and leaves the list,
// and any search under way, as they are. Otherwise the old results, failure and busy mark go at
// once and a spinner stands in until the answer comes.
QCoro::Task<void> LyricSearchPanel::doSearch() {
    const QString words = query().trimmed();
    if (words.isEmpty()) {
        ToastUtil::show([] { return musicText("input_please"); });
        co_return;
    }
    // Searches can overlap, since the button is disabled during one but Return in the field is
    // not. If search 1 is still out when search 2 starts, the first answer finds 1 != 2 and is
    // dropped, and _loading stays set for the second.
    const quint64 seq = ++_searchSeq;
    _loading = true;
    _results.clear();
    _failure.reset();
    // The busy mark is an index into the results just cleared, so it must go with them.
    _busyItem.reset();
    _rebuildStatus();
    // Turns null if the panel is deleted during the wait, so it has to be tested before any member
    // is used again.
    const QPointer<LyricSearchPanel> alive = this;
    QCoro::Task<ApiResponse<std::vector<LyricSearchItem>>> asked = LyricApiService::instance().searchOrFailure(words);
    ApiResponse<std::vector<LyricSearchItem>> found = co_await std::move(asked);
    // A newer search owns the list now.
    if (!alive || seq != _searchSeq) co_return;
    // A successful answer without data counts as an empty list and not as a failure.
    if (found.isSuccess) _results = std::move(found.data).value_or(std::vector<LyricSearchItem>{});
    else _failure = musicFailureText(found.message)();
    _loading = false;
    _rebuildStatus();
    // Emitted after a failed or empty search as well, but not for one that a newer search has
    // overtaken.
    emit resultsShown();
}

// Stores the lyric of a result for the file, then passes it to the player and to onPicked. A row
// outside the results does nothing, and a result with blank text only shows the failure toast.
QCoro::Task<void> LyricSearchPanel::pick(int row) {
    if (row < 0 || row >= int(_results.size())) co_return;
    // This has to be a copy, because a new search clears _results while the write is still
    // running.
    const QString lyric = _results[size_t(row)].lrc.trimmed();
    if (lyric.isEmpty()) {
        ToastUtil::show([] { return musicText("operation_failed"); });
        co_return;
    }
    // Remembers which list the row number belongs to; after another search the same number stands
    // for a different result.
    const quint64 listSeq = _searchSeq;
    // Set before the write starts, so that the rebuild draws this row with a spinner and without
    // its button. The other rows can still be picked meanwhile.
    _busyItem = row;
    _rebuildStatus();
    const QPointer<LyricSearchPanel> alive = this;
    const QString path = _params.path;
    QCoro::Task<bool> stored = LyricApiService::instance().write(lyric, path);
    const bool ok = co_await std::move(stored);
    if (ok) {
        if (_params.applyOverride)
            _params.applyOverride(path, lyric);
        else
            MusicPlayServiceController::instance().applyLyricOverride(path, lyric);
        // The handler set by show() keeps the text and closes the dialog; a failed write does not
        // get here, so the dialog then stays open for another choice.
        if (alive && _params.onPicked) _params.onPicked(lyric);
        ToastUtil::show([] { return musicText("operation_success"); });
    } else {
        ToastUtil::show([] { return musicText("operation_failed"); });
    }
    // Clears the mark only if it is still this pick's. If row 2 was picked while row 0 was being
    // stored, _busyItem is 2 by now and that row's spinner must stay.
    if (!alive || listSeq != _searchSeq || _busyItem != row) co_return;
    _busyItem.reset();
    _rebuildStatus();
}

// Redraws the column from the state, where the first case that applies wins: loading, failure, no
// results, rows. Nothing else updates the list, so each change to _loading, _failure, _results or
// _busyItem has to be followed by a call.
void LyricSearchPanel::_rebuildStatus() {
    _searchButton->setEnabled(!_loading);
    ui::discardLayoutItems(_statusColumn);
    if (_loading) {
        auto* spinner = new ui::NasSpinner(22, 2);
        _statusColumn->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    if (_failure) {
        auto* failed = ui::makeLabel(*_failure, 14, QFont::Normal, ui::NasTextColor::danger());
        failed->setObjectName(QStringLiteral("musicLyricSearchFailure"));
        failed->setWrapping(true);
        failed->setAlignment(Qt::AlignCenter);
        failed->setContentsMargins(0, 26, 0, 26);
        _statusColumn->addWidget(failed);
        return;
    }
    if (_results.empty()) {
        auto* none = mutedLabel(musicText("no_data"), 14, palette().color(QPalette::WindowText));
        none->setObjectName(QStringLiteral("musicLyricSearchEmpty"));
        none->setContentsMargins(0, 26, 0, 26);
        _statusColumn->addWidget(none, 0, Qt::AlignCenter);
        return;
    }
    for (int row = 0; row < int(_results.size()); ++row) {
        // The line goes before each row but the first, so none is left hanging under the last one.
        if (row > 0) {
            auto* divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(ui::withOpacity(palette().color(QPalette::WindowText), 0.12).name(QColor::HexArgb)));
            _statusColumn->addWidget(divider);
        }
        _statusColumn->addWidget(_rowFor(row));
    }
    // Takes up the spare height, so that a short list stays at the top instead of being spread
    // out.
    _statusColumn->addStretch(1);
}

QWidget* LyricSearchPanel::_rowFor(int row) {
    // The reference is good only while the row is being built. The click handlers therefore
    // capture the row number, which pick() checks against the results again.
    const LyricSearchItem& item = _results[size_t(row)];
    const QColor onSurface = ui::nasTheme(this).colors.onSurface;
    // An empty optional equals no number, so without a pick under way no row is busy.
    const bool busy = _busyItem == row;
    auto* box = new ResultRow([this, row, busy] {
        // The busy state is fixed when the row is built: a row being stored ignores clicks, and
        // the rebuild after the write makes a new one that takes them again.
        if (!busy) runDetached(pick(row));
    });
    box->setObjectName(QStringLiteral("musicLyricResult%1").arg(row));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 6, 10, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // The cast cuts off the remainder: 215400999 microseconds become 215400 milliseconds.
    const qint64 durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(_params.duration).count();
    // The badge depends on the file's own duration and the stem of its path, not on the words in
    // the field, so editing the search does not change what counts as a close match.
    if (isHighLyricMatch(item, durationMs, normalizeLyricText(lyricFileStem(_params.path)))) titleRow->addWidget(matchBadge(onSurface));
    auto* title = ui::makeLabel(item.title.trimmed().isEmpty() ? item.id : item.title, 16, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("musicLyricResultTitle"));
    titleRow->addWidget(title, 1);
    texts->addLayout(titleRow);
    const QString details = lyricResultDetails(item);
    if (!details.isEmpty()) {
        auto* detailLabel = ui::makeLabel(details, 12, QFont::Normal, ui::withOpacity(onSurface, 0.65));
        detailLabel->setObjectName(QStringLiteral("musicLyricResultDetails"));
        texts->addWidget(detailLabel);
    }
    const QString preview = firstLyricLineFromLrc(item.lrc);
    // A single space gives the label a line of text even without a preview, so that the row does
    // not shrink.
    auto* previewLabel = ui::makeLabel(preview.isEmpty() ? QStringLiteral(" ") : preview, 12, QFont::Normal, ui::withOpacity(onSurface, 0.65));
    previewLabel->setObjectName(QStringLiteral("musicLyricResultPreview"));
    // Only one line fits in the row, so the whole lyric is put in the tool tip.
    ui::setPlainToolTip(previewLabel, item.lrc.trimmed());
    texts->addWidget(previewLabel);
    line->addLayout(texts, 1);
    if (busy) {
        auto* ring = new ui::NasSpinner(16, 2);
        ring->setObjectName(QStringLiteral("musicLyricResultBusy"));
        auto* holder = new QWidget;
        // As wide as the button it stands in for, so the texts beside it do not shift when the row
        // turns busy.
        holder->setFixedWidth(90);
        auto* centre = new QHBoxLayout(holder);
        centre->addWidget(ring, 0, Qt::AlignCenter);
        line->addWidget(holder);
    } else {
        auto* choose = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this, row] { runDetached(pick(row)); }), textOf("select"));
        choose->setObjectName(QStringLiteral("musicLyricResultPick"));
        choose->setFixedWidth(90);
        line->addWidget(choose);
    }
    return box;
}

// Opens the dialog and resumes when it is closed. The result code of the dialog is not looked at:
// only a pick sets the answer, so closing it in another way gives nothing. Without a host window
// it returns nothing at once.
QCoro::Task<std::optional<QString>> MusicPlayCtrlFullScreenLyricSearchDialog::show(QWidget* context, QString path, QString fileName,
                                                                                   std::chrono::microseconds duration,
                                                                                   std::function<void(const QString&, const QString&)> applyOverride) {
    Q_UNUSED(context);
    if (!musicHostWindow()) co_return std::nullopt;
    // The panel is made before the dialog that will hold it, so its handler gets this shared
    // holder, which is filled once the dialog exists. The pointer inside turns null when the
    // dialog is deleted, and a late pick then closes nothing.
    const DialogHolder holder = std::make_shared<QPointer<QDialog>>();
    auto picked = std::make_shared<std::optional<QString>>();
    LyricSearchPanel::Params params{path, fileName, duration, std::move(applyOverride), {}};
    // The text is kept before done() is called, because closing ends the wait below and the answer
    // is read right after it.
    params.onPicked = [holder, picked](const QString& lyric) {
        *picked = lyric.trimmed();
        if (QDialog* dialog = *holder) dialog->done(QDialog::Accepted);
    };
    auto* panel = new LyricSearchPanel(std::move(params));
    // Between 540 and 780 wide with the dialog's margins, as far as the window allows.
    panel->setMinimumWidth(ui::NasTitledDialog::bodyWidthFor(musicHostWindow(), 492));
    // Both body widths leave 48 for the margins: 492 + 48 = 540 and 732 + 48 = 780.
    ui::NasTitledDialog* dialog = DialogUtil::createAlertDialog(panel, textOf("music_search_lyric"), {}, 732);
    *holder = dialog;
    dialog->setObjectName(QStringLiteral("musicLyricSearchDialog"));
    auto* close = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::close, {}, QString(), closeDialogWith(holder, QDialog::Rejected)), ui::translated("common.close"));
    close->setObjectName(QStringLiteral("musicLyricSearchClose"));
    dialog->actions()->addWidget(close);
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    co_await std::move(shown);
    const std::optional<QString> answer = *picked;
    co_return answer;
}

}  // namespace nas::music

#include "moc_lyric_search_dialog.cpp"

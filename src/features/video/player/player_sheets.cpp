// The player's sheets: information, subtitle search, settings, "more", playlist, and the volume panel.
#include "core/play_preferences.h"
#include "core/player/mpv_player.h"
#include "core/quality_presets.h"
#include "features/video/player/player_controls.h"
#include "features/video/player/player_page.h"
#include "features/video/player/player_page_state.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QSlider>
#include <QVBoxLayout>

namespace nas {

namespace {

using ui::NasIcon;

using nas::t;

// The caller owns the returned label until a layout takes it. Plain text mode keeps markup
// characters in a title or a file's codec string from being read as rich text. alpha runs from 0
// to 255, so the 179 used for captions is about 70 % white.
QLabel* sheetLabel(const QString& text, int px, int alpha = 255) {
    auto* label = new QLabel(text);
    ui::usePlainText(label);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,%1); font-size: %2px; background: transparent;").arg(alpha).arg(px));
    return label;
}

// A sheet label whose text follows the interface language.
QLabel* keptSheetLabel(ui::TextSource text, int px, int alpha = 255) {
    return ui::kept(sheetLabel({}, px, alpha), std::move(text));
}

// A window-modal panel on a dark background, along the bottom edge of the page's window.
// The sheets' colour, in both schemes.
constexpr QColor kSheetColor(28, 28, 30);

// The dialog's parent is the page's window, not the page itself, so a sheet can outlive the page
// that opened it. That is why handlers that act on the page after a click hold it in a QPointer.
// The content is reparented by the layout and dies with the sheet, which deletes itself on close.
class PlayerSheet : public QDialog {
public:
    // A heightFraction above zero takes that share of the window's height. Zero or less takes the
    // sheet's own size hint, capped at the window's height.
    PlayerSheet(QWidget* page, ui::TextSource title, QWidget* content, double heightFraction) : QDialog(page->window()), _page(page) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::WindowModal);
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // The sheet is dark in both schemes: its selected row is a light veil with white text and icon, not the
        // scheme's highlight (a light blue in the dark scheme, under which the white icon vanishes).
        setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: white; border: none; }"
                                     "QListWidget::item:selected { background: rgba(255,255,255,46); color: white; }"
                                     "QLineEdit { color: white; background: rgba(255,255,255,30); border-radius: 6px; padding: 6px; }"
                                     "QCheckBox { color: white; }"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 16, 24, 24);
        // An empty title source adds no row at all, which is how the search and "more" sheets go
        // without a heading.
        if (title) column->addWidget(keptSheetLabel(std::move(title), 17));
        column->addWidget(content, 1);
        // Measured only after the content is in the column, because sizeHint() depends on it. The
        // dialog is a window of its own, so its geometry is in screen coordinates, like that of
        // the page's window.
        const QRect area = page->window()->geometry();
        const int height = heightFraction > 0 ? int(area.height() * heightFraction) : std::min(area.height(), sizeHint().height());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. For a window at y
        // 100 with height 800, bottom() is 899, and a sheet 400 high starts at 500 and covers rows
        // 500 to 899.
        setGeometry(area.x(), area.bottom() - height + 1, area.width(), height);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kSheetColor);
        // The rectangle runs 16 px past the lower edge, as much as the corner radius, so the lower
        // corners are clipped away and only the upper two are drawn round.
        p.drawRoundedRect(rect().adjusted(0, 0, 0, 16), 16, 16);
    }

private:
    QPointer<QWidget> _page;
};

// The volume panel: the level, a vertical slider and a mute button.
class VolumePanel : public QWidget {
public:
    // change is called for every new level, commit only when a level is settled: at the end of a
    // drag or after a click on mute. The closing show() fills the widgets without calling either,
    // so opening the panel reports nothing.
    VolumePanel(double initial, std::function<void(double)> change, std::function<void()> commit, QWidget* parent)
        : QWidget(parent), _v(initial), _lastNonZero(initial > 0 ? initial : 100), _change(std::move(change)), _commit(std::move(commit)) {
        setFixedSize(76, 224);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 10, 8, 8);
        _text = sheetLabel({}, 13);
        _text->setAlignment(Qt::AlignCenter);
        column->addWidget(_text);
        _slider = new QSlider(Qt::Vertical, this);
        _slider->setObjectName(QStringLiteral("playerVolumeSlider"));
        _slider->setRange(0, 100);
        // The sheet is dark in both schemes: the slider's track and fill are read against it, not the page.
        QPalette onSheet = _slider->palette();
        for (const auto role : {QPalette::Window, QPalette::Button}) onSheet.setColor(role, kSheetColor);
        onSheet.setColor(QPalette::WindowText, Qt::white);
        _slider->setPalette(onSheet);
        column->addWidget(_slider, 1, Qt::AlignHCenter);
        _mute = ui::keptToolTip(new PlayerIconButton(NasIcon::volumeUp, {}, this, 18), ui::translated("player.volume"));
        column->addWidget(_mute, 0, Qt::AlignHCenter);
        // show() moves the slider itself, and valueChanged is emitted inside that call. Without
        // the _syncing check, set(42.6) would put the slider on 43, come back here as set(43) and
        // replace the exact level with the rounded one.
        connect(_slider, &QSlider::valueChanged, this, [this](int value) {
            if (!_syncing) set(value);
        });
        // A drag reports each step through _change but is committed once, when the handle is let
        // go.
        connect(_slider, &QSlider::sliderReleased, this, [this] { _commit(); });
        // set(0) leaves _lastNonZero alone, so a second click restores the level: 60, then 0, then
        // 60. There is no slider release here, so the handler commits itself.
        connect(_mute, &QToolButton::clicked, this, [this] {
            set(_v > 0 ? 0 : _lastNonZero);
            _commit();
        });
        show(_v);
    }

    // Every change made in the panel comes through here: clamp, display, remember, report.
    // _lastNonZero follows each step above zero, so dragging slowly down through 1 to 0 leaves 1
    // as the level that unmuting restores.
    void set(double value) {
        value = std::clamp(value, 0.0, 100.0);
        show(value);
        if (value > 0) _lastNonZero = value;
        _change(value);
    }
    PlayerIconButton* muteButton() const { return _mute; }

private:
    // Updates the display and _v without reporting a change. Text and slider use the rounded value
    // but the icon uses the exact one: 0.4 reads "0%" and still has the sounding icon.
    void show(double value) {
        _v = value;
        _text->setText(QString::number(std::lround(value)) + QLatin1Char('%'));
        _syncing = true;
        _slider->setValue(int(std::lround(value)));
        _syncing = false;
        _mute->setGlyph(value > 0 ? NasIcon::volumeUp : NasIcon::volumeOff);
    }

    double _v;
    // The level that the mute button returns to. It is never zero: a panel opened at zero starts
    // with 100 here, so the first click on mute goes to full volume.
    double _lastNonZero;
    std::function<void(double)> _change;
    std::function<void()> _commit;
    QLabel* _text;
    QSlider* _slider;
    PlayerIconButton* _mute;
    // True only while show() is setting the slider, to tell its own move from the user's.
    bool _syncing = false;
};

// An id with no known codec is shown as it stands rather than left blank.
QString codecLabel(const QString& id) {
    const auto codec = playCodecOf(id);
    return codec ? codec->label : id;
}

// Gives a dash when there is no compat object, no such key, a null or an empty string. contains()
// has to come before the lookup, because operator[] on a const Json must not be given a missing
// key. Strings are unwrapped first, since dump() would keep their quotes; a number such as 1920
// goes through dump() and reads "1920".
QString compatText(const std::optional<Json>& compat, const char* key) {
    if (!compat || !compat->contains(key) || (*compat)[key].is_null()) return QStringLiteral("—");
    const Json& value = (*compat)[key];
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

// open() does not block, so the callers go on to connect handlers or add widgets while the sheet
// is already up. The returned pointer is valid only until the sheet closes, because closing
// deletes it.
QWidget* PlayerPage::openSheet(ui::TextSource title, QWidget* content, double heightFraction) {
    auto* sheet = new PlayerSheet(this, std::move(title), content, heightFraction);
    sheet->open();
    return sheet;
}

QWidget* PlayerPage::showInfo() {
    auto* content = new QWidget();
    auto* grid = new QGridLayout(content);
    grid->setColumnStretch(1, 1);
    // Filled again after a change of the interface language: every caption and most values are texts.
    const QPointer<PlayerPage> self(this);
    // Runs once now and again on a language change, not when the playback state changes, so an
    // open sheet keeps the values it was filled with until then.
    const auto fill = [self, grid] {
        if (!self) return;
        // The old labels must go first: adding to an occupied cell does not replace what is there,
        // and the new text would lie on top of the old.
        ui::discardLayoutItems(grid);
        const auto rows = self->infoRows();
        for (int i = 0; i < int(rows.size()); ++i) {
            grid->addWidget(sheetLabel(rows[size_t(i)].first, 13, 179), i, 0);
            QLabel* value = sheetLabel(rows[size_t(i)].second, 13);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(value, i, 1);
        }
    };
    fill();
    ui::onLanguageChange(content, fill);
    return openSheet(ui::translated("player.mediaInfo"), content);
}

// Builds caption and value pairs in display order, all translated at the moment of the call. Rows
// about transcoding appear only while the session transcodes, so callers must not rely on a fixed
// row number.
std::vector<std::pair<QString, QString>> PlayerPage::infoRows() const {
    const PlayerPageState& s = *_state;
    // Answers of a replaced session are dropped by the state itself; the sheet shows whatever is known.
    const auto preset = playQualityPresetOf(s.preset());
    // The codec the session really produces wins over the requested one, so the target bitrate and
    // the quality label below belong to the actual output.
    const QString codec = s.actualCodec().value_or(s.codec());
    const int source = sourceKbpsOf(s.args().size.value_or(0), s.args().durationMs.value_or(0));
    // Stays 0 for direct play or a preset that is not known, and the bitrate row then shows the
    // source rate alone instead of a "from, to" pair.
    const int target = s.transcoding() && preset ? preset->bitrateFor(codec) : 0;
    auto yesNo = [](bool on) { return t(on ? "player.on" : "player.off"); };
    std::vector<std::pair<QString, QString>> rows;
    rows.emplace_back(t("player.playbackSource"), t(s.transcoding() ? "player.sourceTranscode" : "player.sourceDirect"));
    if (s.transcoding()) {
        const QString status = s.sessionStatus().value_or(QString());
        // A missing or unfamiliar status falls through to "transcoding"; failed and canceled share
        // one text.
        const char* key = status == QLatin1String("done")      ? "player.transcodeDone"
                          : status == QLatin1String("pending") ? "player.transcodePending"
                          : status == QLatin1String("failed") || status == QLatin1String("canceled") ? "player.playFailed"
                                                                                                    : "player.transcoding";
        rows.emplace_back(t("player.transcodeState"), t(key));
    }
    rows.emplace_back(t("player.bitrate"), s.transcoding() && target > 0
                                               ? nas::tr(QStringLiteral("player.rateTo"), {{QStringLiteral("from"), mbpsLabel(source)}, {QStringLiteral("to"), mbpsLabel(target)}})
                                               : mbpsLabel(source));
    rows.emplace_back(t("player.quality"), preset ? preset->labelFor(codec) : s.preset());
    const auto& compat = s.args().compat;
    rows.emplace_back(t("player.videoCodec"), compatText(compat, "videoCodec"));
    if (s.transcoding()) {
        QString output;
        // Three cases: the session has named its codec and it is the requested one, it has named a
        // different one and both are shown, or it has named none yet and the requested one is
        // shown as pending.
        if (s.actualCodec() && !s.actualCodec()->isEmpty()) {
            output = *s.actualCodec() == s.codec() ? codecLabel(s.codec())
                                                    : nas::tr(QStringLiteral("player.codecFallback"),
                                                         {{QStringLiteral("want"), codecLabel(s.codec())}, {QStringLiteral("actual"), codecLabel(*s.actualCodec())}});
        } else {
            output = nas::tr(QStringLiteral("player.codecPending"), {{QStringLiteral("codec"), codecLabel(s.codec())}});
        }
        rows.emplace_back(t("player.outputCodec"), output);
    }
    rows.emplace_back(t("player.audioCodec"), compatText(compat, "audioCodec"));
    const QString width = compatText(compat, "width");
    // An unknown width gives a single dash for the whole row. A known width with an unknown height
    // still gives both parts, as in "1920 × —".
    rows.emplace_back(t("player.resolution"), width == QStringLiteral("—") ? width : width + QStringLiteral(" × ") + compatText(compat, "height"));
    if (!s.reasons().isEmpty()) rows.emplace_back(t("player.hdr"), s.reasonText());
    // These two rows are read from the settings store, not from the running session, so a switch
    // just flipped in showSettings() can already show here while playback goes on as it was.
    PlayPreferences prefs(*_env.settings);
    rows.emplace_back(t("player.audioNormalize"), yesNo(prefs.audioNormalize()));
    rows.emplace_back(t("player.audioDownmix"), yesNo(prefs.audioDownmix()));
    return rows;
}

// Returns null, after a short message, when there are no cues to search. The message depends on
// whether a subtitle is chosen at all.
QWidget* PlayerPage::showSubtitleSearch() {
    if (_state->cues().isEmpty()) {
        ui::NasSnack::show(this, ui::translated(_state->subtitleName() ? "player.subtitleSearchEmpty" : "player.subtitleSearchNoSub"));
        return nullptr;
    }
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("subtitleSearchField"));
    ui::keepPlaceholder(field, ui::translated("player.subtitleSearchHint"));
    column->addWidget(field);
    // The source reads the field again each time it is asked, so a language change during a search
    // picks the text that fits. Its condition has to match the one in the textChanged handler
    // below, which sets the same two texts while the user types.
    auto* note = keptSheetLabel([field] { return t(field->text().trimmed().isEmpty() ? "player.subtitleSearchTip" : "player.subtitleSearchNone"); },
                                13, 179);
    note->setObjectName(QStringLiteral("subtitleSearchNote"));
    column->addWidget(note);
    auto* hits = new QListWidget(content);
    hits->setObjectName(QStringLiteral("subtitleSearchHits"));
    hits->setWordWrap(true);
    column->addWidget(hits, 1);
    QWidget* sheet = openSheet({}, content, 0.62);
    QPointer<PlayerPage> self(this);
    // Each edit empties the list and searches anew. The note is visible for a blank field or a
    // search without hits, and gives way to the list otherwise.
    connect(field, &QLineEdit::textChanged, content, [this, note, hits](const QString& text) {
        hits->clear();
        const std::vector<int> found = _state->cues().search(text);
        const bool blank = text.trimmed().isEmpty();
        note->setVisible(blank || found.empty());
        note->setText(t(blank ? "player.subtitleSearchTip" : "player.subtitleSearchNone"));
        // search() yields indexes into cues(), so both must be read from the same cue list, as
        // they are within this one handler.
        for (int i : found) {
            const auto& cue = _state->cues().cues()[size_t(i)];
            // simplified() folds a cue of several lines into one line of text. Passing hits as the
            // parent also appends the row.
            auto* row = new QListWidgetItem(formatPlayerTime(cue.startMs) + QStringLiteral("  ") + cue.text.simplified(), hits);
            // The row carries its start time, so a click needs neither the search result nor the
            // cue's index.
            row->setData(Qt::UserRole, cue.startMs);
        }
    });
    connect(hits, &QListWidget::itemClicked, sheet, [self, sheet](QListWidgetItem* item) {
        // Read before the sheet is closed, since the item belongs to the list inside it.
        const qint64 start = item->data(Qt::UserRole).toLongLong();
        sheet->close();
        if (!self) return;
        runDetached(self->_state->seekTo(start));
        self->poke();
    });
    field->setFocus();
    return sheet;
}

QWidget* PlayerPage::showSettings() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    PlayPreferences prefs(*_env.settings);
    SettingsStore* store = _env.settings;
    // normalize chooses which of the two audio settings the box stands for; it does not say
    // whether the box is on.
    auto addSwitch = [&](const char* key, bool on, bool normalize) {
        auto* box = ui::kept(new QCheckBox(content), ui::translated(key));
        // Set before the signal is connected, so showing the stored value does not write it back.
        box->setChecked(on);
        // Stored for the next session; what plays now is not restarted.
        connect(box, &QCheckBox::toggled, content, [store, normalize](bool value) {
            // The coroutine lambda has no captures on purpose: the lambda object is gone at the
            // end of this statement, while parameters are copied into the coroutine's frame and
            // last until the save is done. It holds the store rather than the page, so closing the
            // sheet does not cut the save short.
            runDetached([](SettingsStore* s, bool n, bool v) -> QCoro::Task<void> {
                PlayPreferences writer(*s);
                // The setting that was not flipped is passed as nullopt, so only the flipped one
                // is given a value.
                QCoro::Task<void> save = n ? writer.saveAudio(v, std::nullopt) : writer.saveAudio(std::nullopt, v);
                co_await std::move(save);
            }(store, normalize, value));
        });
        column->addWidget(box);
    };
    addSwitch("player.audioNormalize", prefs.audioNormalize(), true);
    addSwitch("player.audioDownmix", prefs.audioDownmix(), false);
    column->addSpacing(8);
    column->addWidget(keptSheetLabel(ui::translated("player.help"), 14));
    column->addWidget(keptSheetLabel(ui::translated("player.helpContent"), 11, 138));
    return openSheet(ui::translated("player.settings"), content);
}

QWidget* PlayerPage::showMore() {
    auto* content = new QWidget();
    auto* grid = new QGridLayout(content);
    grid->setSpacing(8);
    QWidget* sheet = openSheet({}, content);
    std::vector<std::pair<PlayerIconButton*, std::function<void()>>> controls;
    // Adds one button whose click runs the action and then pokes the page. The page is the
    // connection's context, so a click after the page is gone runs nothing.
    auto add = [&](NasIcon icon, const char* tip, std::function<void()> action) {
        auto* b = ui::keptToolTip(new PlayerIconButton(icon, {}, content), ui::translated(tip));
        connect(b, &QToolButton::clicked, this, [this, action] {
            action();
            poke();
        });
        // Counted before the button is added, which makes it the new button's index. Six fit in a
        // row: index 5 goes to row 0, column 5, and index 6 would start row 1.
        const int n = grid->count();
        grid->addWidget(b, n / 6, n % 6);
    };
    add(_state->subtitleName() ? NasIcon::subtitles : NasIcon::subtitlesOff, "player.subtitle", [this] { openMenu(subtitleMenu()); });
    add(NasIcon::audiotrack, "player.audioTrack", [this] { openMenu(audioMenu()); });
    if (_state->hasPlaylist()) add(NasIcon::playlistPlay, "player.playlist", [this] { showPlaylist(); });
    add(NasIcon::infoOutline, "player.info", [this] { showInfo(); });
    add(NasIcon::settings, "player.settings", [this] { showSettings(); });
    add(NasIcon::lock, "player.lock", [this] { setLocked(true); });
    return sheet;
}

// Returns null for an empty playlist. The current index is taken once, so the mark and the click
// handler keep to the row that was playing when the sheet opened.
QWidget* PlayerPage::showPlaylist() {
    if (_state->playlist().empty()) return nullptr;
    auto* list = new QListWidget();
    list->setObjectName(QStringLiteral("playlistRows"));
    const int current = _state->currentPlaylistIndex();
    for (int i = 0; i < int(_state->playlist().size()); ++i) {
        const VideoItem& item = _state->playlist()[size_t(i)];
        const bool isCurrent = i == current;
        // The current row sits on the highlight: its icon is drawn in white to stand out from it.
        auto* row = new QListWidgetItem(ui::nasQIcon(isCurrent ? NasIcon::playArrow : NasIcon::theaters,
                                                     isCurrent ? QColor(255, 255, 255) : QColor(255, 255, 255, 179)),
                                        item.title + QLatin1Char('\n') + _state->playlistSubtitle(item) + (isCurrent ? QStringLiteral("  ✓") : QString()),
                                        list);
        row->setSizeHint(QSize(0, 64));
        row->setSelected(isCurrent);
    }
    QWidget* sheet = openSheet(ui::translated("player.playlist"), list, 0.62);
    // The list scrolls by row, not by pixel: the current row is brought into view by the view itself.
    if (current >= 0 && current < list->count()) {
        list->scrollToItem(list->item(current), QAbstractItemView::PositionAtCenter);
        // Again once the sheet has its final size.
        QTimer::singleShot(0, list, [list, current] { list->scrollToItem(list->item(current), QAbstractItemView::PositionAtCenter); });
    }
    QPointer<PlayerPage> self(this);
    connect(list, &QListWidget::itemClicked, sheet, [self, list, current, sheet](QListWidgetItem* row) {
        const int index = list->row(row);
        // A click on the row already playing does nothing and leaves the sheet open.
        if (!self || index == current) return;
        sheet->close();
        runDetached(self->_state->playOther(self->_state->playlist()[size_t(index)]));
    });
    return sheet;
}

QWidget* PlayerPage::showVolume() {
    if (!_volume->isVisible()) return nullptr;  // not laid out: no place for the panel
    // The button's rectangle and the origin are in page coordinates. A popup is a window of its
    // own, so the origin is mapped to the screen before the move below.
    const QRect button(_volume->mapTo(this, QPoint(0, 0)), _volume->size());
    const QPoint origin = volumePanelOrigin(button, size());
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("volumePopup"));
    // The object name in the selector keeps the background and the round corners to the popup
    // itself; a bare QWidget rule would also reach the widgets inside.
    popup->setStyleSheet(QStringLiteral("QWidget#volumePopup { background: rgb(28,28,30); border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<PlayerPage> self(this);
    // Every step of the slider goes to previewVolume(), and only the commit saves the preferences,
    // so a drag does not write at each step.
    layout->addWidget(new VolumePanel(
        _state->volume(), [self](double v) { if (self) self->_state->previewVolume(v); },
        [self] { if (self) runDetached(self->_state->saveUiPrefs()); }, popup));
    popup->move(mapToGlobal(origin));
    popup->show();
    return popup;
}

}  // namespace nas

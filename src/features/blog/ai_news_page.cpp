/*
 * Holds the state of the news page and draws it. A stacked layout shows a loading view, an error
 * view or the content, which is a fixed column with empty slots. _load fetches settings, episodes,
 * model states and voices into members, and redraw rebuilds the parts named by its bit flags from
 * those members. A language change builds the content anew, and a change of width band redraws the
 * parts that depend on it. The three text fields belong to the page and have to be parked before
 * the form around them is cleared.
 */
#include "features/blog/ai_news_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "nas_core/settings_store.h"
#include "features/blog/blog_format.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_player_views.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/scope/scroll_keeper.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace nas::blog {

namespace {

// An empty nested layout that marks a place in the column, so a part can be cleared and filled
// again without disturbing the order of its neighbours.
QVBoxLayout* slotLayout(QVBoxLayout* column) {
    auto* slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    slot->setSpacing(0);
    column->addLayout(slot);
    return slot;
}

// Shown at once: a replaced piece must not leave a frame without it (a child added to a shown layout would
// otherwise appear only on the next turn of the event loop).
void addTo(QVBoxLayout* slot, QWidget* widget) {
    slot->addWidget(widget);
    widget->show();
}

void clearSlot(QVBoxLayout* slot) {
    ui::discardLayoutItems(slot);
}

}  // namespace

// The fields and the stack have to exist before buildContent, which adds the content to the stack,
// and the content before reload, whose redraws switch between the views. Without a preview factory
// the mpv player is used.
AiNewsPage::AiNewsPage(ApiSession& session, BlogPlayer& player, SettingsStore& settings, Timing timing,
                       PreviewBackendFactory previewBackend, QWidget* parent)
    : QWidget(parent), _session(session), _player(player), _settingsStore(settings), _timing(timing),
      _previewFactory(previewBackend ? std::move(previewBackend) : PreviewBackendFactory([] { return makeMpvAudioPlayer(); })) {
    setObjectName(QStringLiteral("aiNewsPage"));
    // The categories start with an entry of 0, so a count can be read before the settings arrive.
    for (const auto& c : kBlogCategories) _counts[QString::fromLatin1(c.key)] = 0;
    _apiKeyController = new QLineEdit(this);
    _apiKeyController->setObjectName(QStringLiteral("blogApiKey"));
    _apiBaseController = new QLineEdit(this);
    _apiBaseController->setObjectName(QStringLiteral("blogApiBase"));
    _apiModelController = new QLineEdit(this);
    _apiModelController->setObjectName(QStringLiteral("blogApiModel"));
    parkTextFields();

    _apiKeyVisible = _settingsStore.getBool(QStringLiteral("blog.apiKeyVisible")).value_or(false);
    _stack = new QStackedLayout(this);
    _loadingView = new ui::NasLoading(nas::tr("blog.loading"));
    _stack->addWidget(_loadingView);
    _errorView = new QWidget;
    _stack->addWidget(_errorView);
    buildContent();
    ui::onLanguageChange(this, [this] { retranslate(); });
    reload();
}

// As children of the page the timers would be deleted by the QObject base, after the page's own
// members are gone. Deleting them here ends the polling while those members still exist.
AiNewsPage::~AiNewsPage() {
    delete _pollTimer.data();
    delete _modelTimer.data();
    delete _mtTimer.data();
    _disposePreview();
}

ui::NasSnackHost* AiNewsPage::snackHost() const { return ui::NasSnackHost::of(this); }

// Takes the fields out of the form and makes them hidden children of the page. A form discarded
// with the fields still inside would delete them, lose the typed text and leave the three pointers
// dangling.
void AiNewsPage::parkTextFields() {
    for (QLineEdit* field : {_apiKeyController, _apiBaseController, _apiModelController}) {
        field->setParent(this);
        field->hide();
    }
}

// Builds the fixed skeleton and leaves the slots empty for redraw to fill. A second call
// overwrites the pointers to the slots, the running tag and the player bar, so the earlier content
// can no longer be redrawn and is the caller's to discard.
void AiNewsPage::buildContent() {
    _content = new QWidget;
    auto* outer = new QVBoxLayout(_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("aiNewsScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    // The column grows downwards as its parts arrive: what was painted above stays, only new room is painted.
    list->setAttribute(Qt::WA_StaticContents);
    _column = new QVBoxLayout(list);
    _column->setSpacing(0);
    _column->addWidget(_header());
    _topModels = slotLayout(_column);
    _bannerSlot = slotLayout(_column);
    _column->addSpacing(16);
    _episodesSlot = slotLayout(_column);
    _column->addSpacing(32);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(ui::makeLabel(nas::tr("blog.settings.title"), 18, QFont::DemiBold, ui::NasTextColor::onSurface()));
    titleRow->addSpacing(8);
    _runningTag = ui::makeLabel(nas::tr("blog.episodes.status.running"), 12, QFont::Normal, ui::NasTextColor::state(QColor(0xF5, 0x9E, 0x0B)));
    _runningTag->setObjectName(QStringLiteral("blogRunningTag"));
    titleRow->addWidget(_runningTag);
    titleRow->addStretch(1);
    _column->addLayout(titleRow);
    _column->addSpacing(8);
    _progressSlot = slotLayout(_column);
    _configSlot = slotLayout(_column);
    _bottomModels = slotLayout(_column);
    _column->addSpacing(32);
    _column->addStretch(1);
    _scroll->setWidget(list);
    outer->addWidget(_scroll, 1);
    // Sits below the scroll area, not in it, so it stays in place while the column scrolls.
    _playerBar = new BlogPlayerBar(_player, [this] { emit openPlayerRequested(); });
    outer->addWidget(_playerBar);
    _stack->addWidget(_content);
}

void AiNewsPage::retranslate() {
    ui::rebuildKeepingScroll(this, [this] {
        parkTextFields();  // the typed API settings outlive the form around them
        QWidget* oldContent = _content;
        QWidget* oldLoading = _loadingView;
        _loadingView = new ui::NasLoading(nas::tr("blog.loading"));
        _stack->addWidget(_loadingView);
        // The new views join the stack first and redraw picks the one to show; the old ones are
        // removed last, when they are no longer on display.
        buildContent();
        redraw(all);
        for (QWidget* old : {oldContent, oldLoading}) {
            _stack->removeWidget(old);
            ui::discardWidget(old);
        }
    });
}

QWidget* AiNewsPage::_header() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(ui::makeLabel(nas::tr("blog.title"), 18, QFont::Bold, ui::NasTextColor::onSurface()));
    ui::NasElidedLabel* subtitle = ui::makeLabel(nas::tr("blog.subtitle"), 12, QFont::Normal, ui::NasTextColor::secondary());
    subtitle->setWrapping(true);
    text->addWidget(subtitle);
    row->addLayout(text, 1);
    auto* refresh = new ui::NasIconButton(ui::NasIcon::refresh, {}, nas::tr("blog.refresh"), [this] { reload(); });
    refresh->setObjectName(QStringLiteral("blogRefresh"));
    row->addWidget(refresh);
    return header;
}

// trailingOut is written when a trailing text is given and left alone otherwise, so a caller has
// to give its pointer a value beforehand.
QWidget* AiNewsPage::_cardTitle(const QString& title, const std::optional<QString>& trailing, QWidget** trailingOut) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 8);
    row->addWidget(ui::makeLabel(title, 16, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    if (trailing) {
        row->addSpacing(8);
        auto* label = ui::makeLabel(*trailing, 12, QFont::Normal, ui::NasTextColor::secondary());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        if (trailingOut) *trailingOut = label;
    }
    return box;
}

// Deletes the timer in the slot before making the new one, so two timers do not poll for the same
// slot. The slot is a QPointer and turns null by itself when its timer is deleted.
void AiNewsPage::restartPoll(QPointer<ui::NasPollTimer>& slot, std::chrono::milliseconds interval, ui::NasPollTimer::Poll poll) {
    delete slot.data();
    // Runs only while the page is shown; shown again, it asks at once.
    auto* timer = new ui::NasPollTimer(this, interval, std::move(poll));
    timer->setPollWhenShownAgain(true);
    slot = timer;
}

void AiNewsPage::reload() { runDetached(_load()); }

// A failed load is tried again when the page comes back into view; a page that has its data is not
// fetched again here.
void AiNewsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_error && !_loading) reload();
}

// Settings and episodes are required: a failure there ends in the error view. Model states and
// voices have try blocks of their own, so a failure leaves an empty value and a message. The
// results are stored in one run after the last of these requests, so the page does not mix old and
// new data.
QCoro::Task<void> AiNewsPage::_load() {
    QPointer<AiNewsPage> self(this);
    _pages.dropPending();
    _loading = true;
    _error.reset();
    redraw(frame);
    const auto client = _session.clientPtr();
    try {
        const BlogSettingsResponse settings = co_await client->blogSettings();
        // _page counts from 0, so page 2 asks from 2 * kEpisodesPerPage on. The cast comes before
        // the multiplication, which therefore runs in 64 bits.
        const BlogEpisodeListResponse list = co_await client->blogEpisodes(qint64(_page) * kEpisodesPerPage);
        // The models' states and the voices are parts of the page: without one the page shows, and says what failed.
        std::exception_ptr partFailure;
        // Left empty after a failure, which moveModelCards treats as not installed, so the card
        // then stands at the top.
        std::optional<BlogTtsModelResponse> tts;
        try {
            tts = co_await client->blogTtsModel();
        } catch (...) {
            partFailure = std::current_exception();
        }
        std::optional<BlogMtModelResponse> mt;
        try {
            mt = co_await client->blogMtModel();
        } catch (...) {
            if (!partFailure) partFailure = std::current_exception();
        }
        BlogVoiceListResponse voices;
        try {
            voices = co_await client->blogVoices();
        } catch (...) {
            voices = {};
            if (!partFailure) partFailure = std::current_exception();
        }
        if (!self) co_return;
        if (partFailure) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.loadFailed"), partFailure), true);
        _applySettings(settings);
        _voices = voices.items;
        _normalizeVoice();
        _episodes = list.items;
        _total = list.total;
        _ttsModel = tts;
        _mtModel = mt;
        // Has to come before the redraw below, which draws nothing but the frame while _loading is
        // set.
        _loading = false;
        if (_ttsModel && _ttsModel->downloading) _startModelPolling();
        if (_mtModel && _mtModel->downloading) _startMtPolling();
        // Follows the first episode that is pending or running. _pollingId is set before the
        // redraw because the running tag and the progress card depend on it.
        for (const auto& e : _episodes) {
            if (e.status == QLatin1String("pending") || e.status == QLatin1String("running")) {
                _pollingId = e.id;
                _startPolling();
                break;
            }
        }
        // The episodes (a few tiles a turn) and then the form are built on turns of their own, each after the
        // paint of what came before, so that no single turn holds the event loop for the frame, twenty cards and
        // the form together. The fonts of the titles and of the voice names are loaded on turns of their own
        // before them: a fallback font for another script (Chinese titles in a Latin font) alone takes most of a
        // frame the first time in a process.
        redraw(frame | models | progress);
        _afterPaint([this] {
            _preloadTileFonts();
            _afterPaint([this] {
                redraw(episodesPart);
                _afterEpisodeTiles([this] {
                    _preloadFormFonts();
                    _afterPaint([this] { _redrawFormOverTwoTurns(); });
                });
            });
        });
        // The client is passed as an argument and not captured: parameters are copied into the
        // coroutine's frame, while captures live in the lambda object, which is gone once this
        // statement ends.
        if (settings.ttsAvailable) runDetached([](std::shared_ptr<const ApiClient> c) -> QCoro::Task<void> {
            try {
                co_await c->blogWarmup();
            } catch (...) {
                // Warming the voice engine only makes the first preview quicker; a failure is no one's concern.
            }
        }(client));
    } catch (...) {
        if (!self) co_return;
        _error = std::current_exception();
        _loading = false;
        redraw(frame);
    }
}

// Copies the settings into the page's own members and replaces the text in the three API fields.
// It does not redraw; that is left to the caller.
void AiNewsPage::_applySettings(const BlogSettingsResponse& s) {
    _settings = s;
    _voice = s.voice;
    _speed = s.speed;
    _planEnabled = s.planEnabled;
    _planHour = s.planHour;
    _planMinute = s.planMinute;
    const QString p = s.apiProvider;
    // A provider other than the three named ones counts as custom: "openai" stays, "other" becomes
    // "custom".
    _apiProvider = p == QLatin1String("openai") || p == QLatin1String("deepseek") || p == QLatin1String("bailian") ? p : QStringLiteral("custom");
    _llmEnabled = s.llmEnabled;
    _webSearch = s.webSearch;
    _ttsAvailable = s.ttsAvailable;
    _ttsReason = s.ttsReason;
    _apiKeyController->setText(s.apiKey);
    _apiBaseController->setText(s.apiBase);
    _apiModelController->setText(s.apiModel);
    const BlogCounts& c = s.counts;
    // These keys have to match the kBlogCategories keys set in the constructor; a different
    // spelling would quietly add an entry of its own.
    _counts[QStringLiteral("domesticGeneral")] = c.domesticGeneral;
    _counts[QStringLiteral("worldGeneral")] = c.worldGeneral;
    _counts[QStringLiteral("domesticTech")] = c.domesticTech;
    _counts[QStringLiteral("worldTech")] = c.worldTech;
    _counts[QStringLiteral("domesticAi")] = c.domesticAi;
    _counts[QStringLiteral("worldAi")] = c.worldAi;
    _counts[QStringLiteral("domesticFinance")] = c.domesticFinance;
    _counts[QStringLiteral("worldFinance")] = c.worldFinance;
}

// Each bit names a part to rebuild from the current members. The frame bit picks the view; the
// other parts are skipped while loading or after an error, so they have to be redrawn once the
// load succeeds.
void AiNewsPage::redraw(unsigned parts) {
    if (parts & frame) {
        if (_loading) {
            _stack->setCurrentWidget(_loadingView);
        } else if (_error) {
            auto* view = new ui::NasErrorState(nas::tr("blog.loadFailed", {{"error", *_error}}), [this] { reload(); }, nas::tr("blog.retry"));
            view->setObjectName(QStringLiteral("blogErrorView"));
            // replaceWidget returns the old layout item, which the caller owns. Deleting the item
            // leaves its widget alive, so the widget is discarded separately.
            delete _stack->replaceWidget(_errorView, view);
            ui::discardWidget(_errorView);
            _errorView = view;
            _stack->setCurrentWidget(_errorView);
        } else {
            _stack->setCurrentWidget(_content);
        }
    }
    if (_loading || _error) return;
    if (parts & models) moveModelCards();
    if (parts & episodesPart) {
        _fillingGrid = nullptr;
        _episodeGridView = nullptr;
        clearSlot(_episodesSlot);
        const int pages = pageCount(_total);
        // When the list has shrunk, _page can lie past the end: with _page 4 and 3 pages left,
        // page 2 is marked as shown and schedulePageFix goes there on a later turn. The clamp
        // needs pages to be at least 1.
        const int shown = std::clamp(_page, 0, pages - 1);
        addTo(_episodesSlot, _episodesHeader(shown, pages));
        _episodesSlot->addSpacing(8);
        if (_episodes.empty()) {
            addTo(_episodesSlot, new ui::NasEmptyState(nas::tr("blog.episodes.empty"), std::nullopt, ui::NasIcon::podcasts));
        } else {
            addTo(_episodesSlot, _episodeGrid(_episodes, _wide ? 2 : 1));
            if (pages > 1) {
                _episodesSlot->addSpacing(4);
                addTo(_episodesSlot, _pager(!_wide, shown, pages));
            }
        }
        if (_page > pages - 1) schedulePageFix();
        _runAfterTilesIfDone();
    }
    if (parts & progress) {
        // The tag sits in the fixed title row and not in the slot, so it is toggled instead of
        // rebuilt.
        _runningTag->setVisible(_pollingId.has_value());
        clearSlot(_progressSlot);
        if (_pollingId) {
            addTo(_progressSlot, _progressCard());
            _progressSlot->addSpacing(16);
        }
        updateActions();
    }
    if (parts & form) {
        parkTextFields();
        clearSlot(_configSlot);
        _formGrid = _configGrid(_wide);
        addTo(_configSlot, _formGrid);
        _addConfigSecondHalf(_formGrid, _wide);
    }
}

void AiNewsPage::_redrawFormOverTwoTurns() {
    // This runs on a queued turn, so another load may have started or failed meanwhile; a load
    // that succeeds queues a form of its own.
    if (_loading || _error) return;
    parkTextFields();
    clearSlot(_configSlot);
    QWidget* grid = _configGrid(_wide);
    _formGrid = grid;
    addTo(_configSlot, grid);
    // A form built again meanwhile (a language or width change) replaced this one with a whole one.
    _afterPaint([this, grid] {
        if (_formGrid == grid) _addConfigSecondHalf(grid, _wide);
    });
}

void AiNewsPage::moveModelCards() {
    clearSlot(_topModels);
    clearSlot(_bottomModels);
    clearSlot(_bannerSlot);
    const bool ttsInstalled = _ttsModel && _ttsModel->installed;
    const bool mtInstalled = _mtModel && _mtModel->installed;
    if (!ttsInstalled) {
        _topModels->addSpacing(16);
        addTo(_topModels, _modelCard());
    }
    if (!mtInstalled) {
        _topModels->addSpacing(16);
        addTo(_topModels, _mtCard());
    }
    // Without the model the card at the top can carry the reason, so the banner is kept for a
    // model that is installed while speech is still unavailable.
    if (_settings && !_settings->ttsAvailable && ttsInstalled) {
        _bannerSlot->addSpacing(16);
        addTo(_bannerSlot, _banner(_ttsReason.value_or(nas::tr("blog.generate.needsVoice"))));
    }
    if (ttsInstalled) {
        _bottomModels->addSpacing(16);
        addTo(_bottomModels, _modelCard());
    }
    if (mtInstalled) {
        _bottomModels->addSpacing(16);
        addTo(_bottomModels, _mtCard());
    }
}

void AiNewsPage::schedulePageFix() {
    if (_pageFixScheduled) return;
    _pageFixScheduled = true;
    // Runs on a later turn, not inside the redraw that found the mismatch, and the flag folds
    // repeated requests into one. Page and total are compared again because both may have changed.
    // With the page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        _pageFixScheduled = false;
        const int last = pageCount(_total) - 1;
        if (_page > last) runDetached(_goPage(last));
    });
}

void AiNewsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    const bool wide = width >= 900;
    if (_column) {
        // The sides widen later than the columns split: a width of 950 has two columns and still
        // 24 at each side.
        const int side = width >= 1024 ? 32 : 24;
        _column->setContentsMargins(side, 24, side, 24);
    }
    // The page's own width: beside the app's navigation column a desktop window leaves it a phone's width.
    const bool narrow = width < 600;
    if (wide == _wide && narrow == _narrow) return;
    // Crossing 600 alone, say from 620 to 580, rebuilds the episodes; crossing 900 rebuilds the
    // form too. Both flags are stored before redraw, which reads _wide. During a load the redraw
    // draws nothing, and the stored values serve the later build.
    const unsigned parts = wide != _wide ? episodesPart | form : episodesPart;
    _wide = wide;
    _narrow = narrow;
    redraw(parts);
}

}  // namespace nas::blog

#include "moc_ai_news_page.cpp"

/*
 * Builds the part of the podcast form where a voice is chosen, and runs its two server exchanges:
 * sending a recording as a new voice, and playing a sample of the chosen one. The card and the
 * coroutines meet in shared fields: _voices and _voice decide what the drop-down shows,
 * _previewing the state of the preview button, so the code changes the field first and then calls
 * redraw(form). An upload reads and encodes its file on a worker before sending it. Both
 * coroutines can outlive the page, so they hold guarded pointers and check them after waiting,
 * before touching members.
 */
#include "core/api_session.h"
#include "core/audio_focus.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_format.h"
#include "core/player/playback_error_text.h"
#include "core/player/simple_audio_player.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/client.h"
#include "nas_core/api/failure_kinds.h"
#include "nas_core/api/url_join.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <memory>

namespace nas::blog {
namespace {

// A recording for a voice is a few seconds of speech; anything far larger is a wrong pick.
constexpr qint64 kMaxVoiceFileBytes = 50LL * 1024 * 1024;

// The snack of a preview that cannot play, with why in the language on screen.
ui::TextSource previewFailure(ui::TextSource why) {
    // Both the sentence and its reason are looked up each time the closure is called, not when it
    // is made, so the text can follow a change of language.
    return [why = std::move(why)] { return nas::tr(QStringLiteral("blog.voice.previewFailed"), {{QStringLiteral("error"), why()}}); };
}

QStringList audioPatterns() {
    return {QStringLiteral("*.wav"), QStringLiteral("*.mp3"), QStringLiteral("*.m4a"), QStringLiteral("*.flac"), QStringLiteral("*.ogg")};
}

// What the worker hands back: either a filled body, or a failure with the body left empty. Look at
// failure first.
struct VoiceFile {
    BlogVoiceUploadBody body;
    std::exception_ptr failure;
};

// Off the UI thread: reads the whole file and encodes it (standard alphabet, padded) into the upload's body.
// Shared, so that the body can be moved out of the future's result instead of that keeping a copy alive.
std::shared_ptr<VoiceFile> readVoiceFile(const QString& path, const QString& name) {
    // An open failure travels inside the result instead of being thrown on the worker;
    // _uploadVoice rethrows it, so it ends in the same catch as a network error. Base64 makes four
    // characters of every three bytes, so a file at the 50 MiB limit becomes about 70 million
    // characters.
    auto out = std::make_shared<VoiceFile>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) out->failure = std::make_exception_ptr(LocalFileError(file.errorString()));
    else out->body = {.name = name, .data = QString::fromLatin1(file.readAll().toBase64())};
    return out;
}

}  // namespace

// The names go through voiceLabel just as the drop-down's items do, so the font is loaded for the
// very characters the form will draw.
void AiNewsPage::_preloadFormFonts() {
    QStringList names;
    for (const BlogVoiceItem& v : _voices) names << voiceLabel(v);
    ui::preloadFont(ui::NasDropdown::textFont(this), names);
}

QWidget* AiNewsPage::_voiceCard() {
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_cardTitle(nas::tr("blog.voice.title")));
    if (!_ttsAvailable) {
        auto* notice = ui::makeLabel(_ttsReason.value_or(nas::tr("blog.voice.unavailable", {{"reason", QStringLiteral("npm run tts:model")}})), 12,
                                     QFont::Normal, ui::NasTextColor::danger());
        notice->setObjectName(QStringLiteral("blogVoiceUnavailable"));
        notice->setWrapping(true);
        // Caps the wrapped notice at three lines of text plus two pixels, so that a long reason
        // from the server can't stretch the card.
        notice->setMaximumHeight(notice->fontMetrics().lineSpacing() * 3 + 2);
        layout->addWidget(notice);
        layout->addSpacing(8);
    }
    auto* row = new QHBoxLayout;
    std::vector<ui::NasDropdownItem> items;
    for (const auto& v : _voices) items.push_back({v.id, voiceLabel(v)});
    // May differ from _voice: when the stored voice is no longer listed, the drop-down shows the
    // fallback while _voice stays as it was until _normalizeVoice or a choice changes it.
    const std::optional<QString> shown = selectedVoice(_voices, _voice);
    auto* voices = new ui::NasDropdown({.value = shown ? std::optional<QVariant>(*shown) : std::nullopt, .items = std::move(items),
                                        .onChanged = [this](const QVariant& v) {
                                            // An invalid or empty value is no choice; _voice keeps
                                            // its last id.
                                            if (!v.isValid() || v.toString().isEmpty()) return;
                                            _voice = v.toString();
                                            redraw(form);
                                        },
                                        .expanded = true});
    voices->setObjectName(QStringLiteral("blogVoice"));
    row->addWidget(voices, 1);
    row->addSpacing(8);
    auto* preview = new ui::NasButton(nas::tr(_previewing ? "blog.voice.previewing" : "blog.voice.preview"), ui::NasButton::Variant::filled,
                                      [this] { runDetached(_preview()); });
    preview->setObjectName(QStringLiteral("blogVoicePreview"));
    preview->setLeadingIcon(ui::NasIcon::playArrow);
    // Disabled while a sample is being fetched and opened; _preview redraws the form on both
    // changes of the flag, which is what brings the button back.
    preview->setEnabled(!_previewing);
    row->addWidget(preview);
    row->addSpacing(4);
    auto* upload = new ui::NasIconButton(ui::NasIcon::uploadFile, {}, nas::tr("blog.voice.upload"), [this] { runDetached(_uploadVoice()); });
    upload->setObjectName(QStringLiteral("blogVoiceUpload"));
    row->addWidget(upload);
    layout->addLayout(row);
    layout->addSpacing(4);
    layout->addWidget(ui::makeLabel(nas::tr("blog.voice.previewHint"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    auto* card = new ui::NasCard(inner);
    card->setObjectName(QStringLiteral("blogVoiceCard"));
    return card;
}

// Makes _voice agree with what the drop-down shows. With an empty list there is nothing to fall
// back to, so the stored id is kept.
void AiNewsPage::_normalizeVoice() {
    if (const auto v = selectedVoice(_voices, _voice)) _voice = *v;
}

// Pick, check the size, read on a worker, send, then fetch the voices again. From the first wait
// until the check of self, only locals are used, because the page may be gone by then; the client
// is held here for the same reason.
QCoro::Task<void> AiNewsPage::_uploadVoice() {
    QPointer<AiNewsPage> self(this);
    QPointer<ui::NasSnackHost> host = snackHost();
    const auto client = _session.clientPtr();
    try {
        OpenFileOptions options;
        options.title = nas::tr("blog.voice.upload");
        options.filters.append(FileTypeFilter{QStringLiteral("audio"), audioPatterns()});
        options.single = true;
        options.startIn = StartFolder::music;
        const QStringList picked = co_await nativeDialogs().pickFiles(this, std::move(options));
        // A dismissed dialog ends quietly, without a snack.
        if (picked.isEmpty()) co_return;
        const QFileInfo info(picked.front());
        // Checked before reading, so that an oversized file is never loaded into memory. Exactly
        // 50 MiB still passes.
        if (info.size() > kMaxVoiceFileBytes) throw Error(nas::tr("blog.voice.tooLarge", {{"size", QStringLiteral("50 MB")}}));
        const QString path = info.absoluteFilePath();
        QFuture<std::shared_ptr<VoiceFile>> reading = QtConcurrent::run(nas::backgroundWork(), &readVoiceFile, path, voiceUploadName(info.fileName()));
        const std::shared_ptr<VoiceFile> file = co_await reading;
        if (file->failure) std::rethrow_exception(file->failure);
        // The client takes its own copy at once and writes it out and frees it on a worker; ours goes now, so that
        // the event loop never frees the sample.
        QCoro::Task<BlogVoiceUploadResponse> uploading = client->blogVoiceUpload(file->body);
        file->body = {};
        const BlogVoiceUploadResponse answer = co_await std::move(uploading);
        // The list is read again before the new id is chosen: selectedVoice falls back to another
        // voice for an id that isn't listed.
        const BlogVoiceListResponse list = co_await client->blogVoices();
        if (!self) co_return;
        _voices = list.items;
        _voice = answer.voice.id;
        redraw(form);
        ui::NasSnack::showOn(host, ui::translated("blog.voice.uploaded", {{"name", answer.voice.id}}));
    } catch (...) {
        ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("blog.voice.uploadFailed"), std::current_exception()), {.error = true});
    }
}

// Fetches a sample's address for the chosen voice, takes the audio focus, then opens it.
// _previewing is set before the first wait, so a second press in the meantime returns at once.
QCoro::Task<void> AiNewsPage::_preview() {
    if (_previewing) co_return;
    QPointer<AiNewsPage> self(this);
    QPointer<ui::NasSnackHost> host = snackHost();
    _previewing = true;
    redraw(form);
    const auto client = _session.clientPtr();
    const QString base = _session.baseUrl();
    try {
        const BlogPreviewBody body{.voice = _voice};
        const BlogPreviewResponse answer = co_await client->blogPreview(body);
        const QString address = joinServerUrl(base, answer.url);
        if (!self) co_return;
        // The player is made on the first preview and kept for later ones, so its error handler is
        // connected only once.
        if (!_previewPlayer) {
            _previewPlayer = _previewFactory();
            // The sample can open and still not play (no sound output): said like a failed open.
            connect(_previewPlayer.get(), &SimpleAudioPlayer::errorOccurred, this, [this, host](const QString& message) {
                // A failed open is told once, where it is awaited.
                if (!_previewing) ui::NasSnack::showOn(host, previewFailure(playbackFailure(message)), {.error = true});
            });
        }
        // _disposePreview can destroy the player during a wait, so this coroutine and the focus
        // callback both hold it by a guarded pointer.
        QPointer<SimpleAudioPlayer> backend(_previewPlayer.get());
        AudioFocus::Stop stopper = [backend]() -> QCoro::Task<void> {
            if (backend) backend->pause();
            co_return;
        };
        co_await AudioFocus::instance().request(backend.data(), std::move(stopper));
        if (!self || !backend) co_return;
        co_await backend->open(address);
        if (!self) co_return;
        // Cleared only once the open has finished: until then the error handler stays silent and
        // the catch below reports the failure, afterwards the handler reports playback errors
        // itself.
        _previewing = false;
        redraw(form);
    } catch (...) {
        ui::TextSource why = playbackFailure(std::current_exception());
        if (!self) co_return;
        ui::NasSnack::showOn(host, previewFailure(std::move(why)), {.error = true});
        _previewing = false;
        redraw(form);
    }
}

// Moves the player out first, so _previewPlayer is already null while focus is released and
// playback paused; the player is destroyed on return. The focus is given up while the pointer it
// was requested with is still valid. A later _preview makes a new player.
void AiNewsPage::_disposePreview() {
    std::unique_ptr<SimpleAudioPlayer> player = std::move(_previewPlayer);
    if (!player) return;
    AudioFocus::instance().release(player.get());
    player->pause();
}

}  // namespace nas::blog

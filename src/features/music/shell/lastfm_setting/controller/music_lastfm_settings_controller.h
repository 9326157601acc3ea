#pragma once

#include "core/live_text.h"
#include "features/music/shell/detail/service/music_detail_api_service.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>

namespace nas::music {

// The Last.fm settings page's state: the server's Last.fm configuration, the typed key and secret, a started
// account link and the last connection test. A failed request keeps what is shown and what was typed.
class MusicLastfmSettingsController : public QObject, public std::enable_shared_from_this<MusicLastfmSettingsController> {
    Q_OBJECT
public:
    explicit MusicLastfmSettingsController(std::shared_ptr<MusicDetailApiService> service = MusicDetailApiService::instance(),
                                           QObject* parent = nullptr);

    // Starts the first reload; a controller owned by a shared pointer stays alive until it ends.
    void onInit();
    // Runs one operation on a shared controller, keeping it alive until the operation ends even when the page that
    // started it closes meanwhile.
    using Operation = QCoro::Task<void> (MusicLastfmSettingsController::*)();
    static QCoro::Task<void> run(std::shared_ptr<MusicLastfmSettingsController> controller, Operation operation);

    bool isSaving() const { return _isSaving; }
    bool isTesting() const { return _isTesting; }
    bool isLinking() const { return _isLinking; }
    const LastfmConfig& config() const { return _config; }
    const QString& keyInput() const { return _keyInput; }
    const QString& secretInput() const { return _secretInput; }
    const QString& pendingToken() const { return _pendingToken; }
    QString testMessage() const { return _testMessage.value_or(QString()); }
    bool testOk() const { return _testOk; }

    void setKeyInput(const QString& text) { _keyInput = text; }
    void setSecretInput(const QString& text) { _secretInput = text; }

    QCoro::Task<void> reload();
    QCoro::Task<void> save();
    QCoro::Task<void> clearCredentials();
    QCoro::Task<void> test();
    QCoro::Task<void> clearCache();
    QCoro::Task<void> link();
    QCoro::Task<void> completeLink();
    QCoro::Task<void> unlink();

signals:
    void changed();
    // Both inputs were emptied after a save: the page empties its fields.
    void inputsCleared();

private:
    void set(bool& flag, bool value);
    static QString linkedText(const QString& username);

    std::shared_ptr<MusicDetailApiService> _service;
    bool _isSaving = false;
    bool _isTesting = false;
    bool _isLinking = false;
    LastfmConfig _config;
    QString _keyInput;
    QString _pendingToken;
    QString _secretInput;
    LiveText _testMessage;  // worded when shown, in the language on screen then
    bool _testOk = false;
};

}  // namespace nas::music

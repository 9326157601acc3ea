#pragma once

#include "nas_core/value_notifier_like.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>
#include <vector>

namespace nas {

class SettingsStore;

using Messages = QHash<QString, QString>;

// One row of the locale table.
struct LocaleInfo {
    QString code;
    QString nativeName;
    bool enabled = false;
    double completeness = 0;
};

// Every language the client knows, in display order; only the enabled ones are offered.
const std::vector<LocaleInfo>& localeTable();
std::vector<LocaleInfo> enabledLocales();
std::vector<std::pair<QString, QString>> supportedLocales();

inline const QString kFallbackLocale = QStringLiteral("zh-CN");

// The translator: current messages, the Chinese messages as fallback, and the loader that reads locale files.
class I18n {
public:
    using Loader = std::function<QCoro::Task<Messages>(QString locale)>;

    static I18n& instance();

    QString tr(const QString& key, const QVariantMap& params = {}) const;
    // Loads the fallback (once) and then the locale; a loader failure propagates and changes nothing.
    QCoro::Task<void> load(QString locale);

    const QString& locale() const { return _locale; }
    void setLoader(Loader loader) { _loader = std::move(loader); }
    bool hasLoader() const { return bool(_loader); }
    ValueNotifierLike& revision() { return _revision; }

    // Back to the state at creation (tests).
    void reset();

private:
    QString _locale = kFallbackLocale;
    Messages _messages;
    Messages _fallback;
    Loader _loader;
    ValueNotifierLike _revision;
};

// Counts language changes; the root view rebuilds on every change.
class I18nRevision : public QObject {
    Q_OBJECT
public:
    static I18nRevision& instance();
    int value() const { return _value; }
    void increment() {
        ++_value;
        emit changed(_value);
    }

signals:
    void changed(int value);

private:
    int _value = 0;
};

QString tr(const QString& key, const QVariantMap& params = {});

// Reads the locale file "assets/i18n/<code>.json" from the compiled-in assets.
QCoro::Task<Messages> loadLocaleAsset(QString code);
// Decodes the text of a locale file; throws FormatError for a file of the wrong shape.
Messages parseLocaleFile(const QByteArray& text);

// Start-up: installs the asset loader and loads the stored locale (Chinese when it is not offered).
QCoro::Task<void> initI18n(SettingsStore& settings);
QCoro::Task<void> initI18n();
// Switches language and remembers it; a failed load leaves language and setting as they were.
QCoro::Task<void> setLocale(QString code, SettingsStore& settings);
QCoro::Task<void> setLocale(QString code);

}  // namespace nas

#pragma once

#include "nas_core/value_notifier_like.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace nas {

class SettingsStore;

using Messages = QHash<QString, QString>;

// Placeholder values of one lookup, in the caller's order: `tr("k", {{"a", x}, {"b", y}})` replaces "{a}" first,
// then "{b}" in the text that results.
class TrParams {
public:
    using Entry = std::pair<QString, QVariant>;

    TrParams() = default;
    TrParams(std::initializer_list<Entry> entries) : _entries(entries) {}

    TrParams& add(QString name, QVariant value) {
        _entries.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    bool isEmpty() const { return _entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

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

inline const QString kLastResortLocale = QStringLiteral("en-US");

// The translator: current messages, the Chinese messages as fallback, English as the last resort before the key
// itself, and the loader that reads locale files.
class I18n {
public:
    using Loader = std::function<QCoro::Task<Messages>(QString locale)>;
    // Reads a locale at once (the program's own files).
    using ImmediateLoader = std::function<Messages(const QString& locale)>;
    // Told once per key that no loaded file has a text for.
    using MissingKeyReporter = std::function<void(const QString& key)>;

    static I18n& instance();

    QString tr(const QString& key, const TrParams& params = {}) const;
    // Loads the fallback (once), the English last resort (once; a failure only leaves it empty) and then the
    // locale; a failure of the fallback or the locale propagates and changes nothing.
    QCoro::Task<void> load(QString locale);

    const QString& locale() const { return _locale; }
    void setLoader(Loader loader) { _loader = std::move(loader); }
    // With one, the English last resort is read when a key is first missing from the loaded locale and its fallback,
    // not with every load: it is rarely needed.
    void setImmediateLoader(ImmediateLoader loader) { _immediateLoader = std::move(loader); }
    bool hasLoader() const { return bool(_loader); }
    ValueNotifierLike& revision() { return _revision; }
    // Replaces the default report (a warning in the log).
    void setMissingKeyReporter(MissingKeyReporter reporter) { _reportMissing = std::move(reporter); }

    // Back to the state at creation (tests).
    void reset();

private:
    QString lookUp(const QString& key) const;
    // The last resort's text for `key`, read first if it is read on demand and has not been yet.
    QString lastResortText(const QString& key) const;

    QString _locale = kFallbackLocale;
    Messages _messages;
    Messages _fallback;
    mutable Messages _lastResort;
    mutable bool _lastResortRead = false;  // read, or tried and failed
    bool _loaded = false;
    Loader _loader;
    ImmediateLoader _immediateLoader;
    MissingKeyReporter _reportMissing;
    mutable QSet<QString> _reported;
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

QString tr(const QString& key, const TrParams& params = {});
// The same for a key written as a literal: the short form the pages use (`using nas::t;`).
inline QString t(const char* key, const TrParams& params = {}) { return tr(QLatin1String(key), params); }

// Reads the locale file "assets/i18n/<code>.json" from the compiled-in assets.
QCoro::Task<Messages> loadLocaleAsset(QString code);
Messages readLocaleAsset(const QString& code);
// Decodes the text of a locale file; throws FormatError for a file of the wrong shape.
Messages parseLocaleFile(const QByteArray& text);

// Start-up: installs the asset loader and loads the stored locale (Chinese when it is not offered).
QCoro::Task<void> initI18n(SettingsStore& settings);
QCoro::Task<void> initI18n();
// Switches language and remembers it; a failed load leaves language and setting as they were.
QCoro::Task<void> setLocale(QString code, SettingsStore& settings);
QCoro::Task<void> setLocale(QString code);

}  // namespace nas

#include "nas_core/i18n.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/settings_store.h"

#include <QFile>

namespace nas {

const std::vector<LocaleInfo>& localeTable() {
    static const std::vector<LocaleInfo> table = {
        {"zh-CN", QStringLiteral("简体中文"), true, 1.0},
        {"en-US", QStringLiteral("English"), true, 1.0},
        {"ja-JP", QStringLiteral("日本語"), false, 0},
        {"ko-KR", QStringLiteral("한국어"), false, 0},
        {"fr-FR", QStringLiteral("Français"), false, 0},
        {"de-DE", QStringLiteral("Deutsch"), false, 0},
        {"es-ES", QStringLiteral("Español"), false, 0},
        {"pt-BR", QStringLiteral("Português"), false, 0},
        {"ru-RU", QStringLiteral("Русский"), false, 0},
        {"ar-SA", QStringLiteral("العربية"), false, 0},
        {"th-TH", QStringLiteral("ไทย"), false, 0},
        {"vi-VN", QStringLiteral("Tiếng Việt"), false, 0},
        {"id-ID", QStringLiteral("Bahasa Indonesia"), false, 0},
    };
    return table;
}

std::vector<LocaleInfo> enabledLocales() {
    std::vector<LocaleInfo> rows;
    for (const auto& row : localeTable()) {
        if (row.enabled) rows.push_back(row);
    }
    return rows;
}

std::vector<std::pair<QString, QString>> supportedLocales() {
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto& row : enabledLocales()) pairs.emplace_back(row.code, row.nativeName);
    return pairs;
}

I18n& I18n::instance() {
    static I18n translator;
    return translator;
}

I18nRevision& I18nRevision::instance() {
    static I18nRevision revision;
    return revision;
}

QString I18n::tr(const QString& key, const QVariantMap& params) const {
    QString text = _messages.value(key);
    if (text.isEmpty()) text = _fallback.value(key);
    if (text.isEmpty()) text = key;
    for (auto it = params.begin(); it != params.end(); ++it) {
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value().toString());
    }
    return text;
}

QCoro::Task<void> I18n::load(QString locale) {
    if (_loader) {
        Messages fallback = _fallback;
        if (fallback.isEmpty()) fallback = co_await _loader(kFallbackLocale);
        Messages messages = fallback;
        if (locale != kFallbackLocale) messages = co_await _loader(locale);
        _fallback = std::move(fallback);
        _messages = std::move(messages);
    }
    _locale = locale;
    _revision.bump();
}

void I18n::reset() {
    _locale = kFallbackLocale;
    _messages.clear();
    _fallback.clear();
    _loader = nullptr;
}

QString tr(const QString& key, const QVariantMap& params) { return I18n::instance().tr(key, params); }

Messages parseLocaleFile(const QByteArray& text) {
    const Json root = parseJsonBytes(text);
    if (!root.is_object()) throw FormatError(QStringLiteral("locale file is not a JSON object"));
    Messages messages;
    auto it = root.find("messages");
    if (it == root.end()) return messages;
    if (!it->is_object()) throw FormatError(QStringLiteral("locale file member \"messages\" is not an object"));
    for (const auto& [key, value] : it->items()) {
        messages.insert(QString::fromStdString(key),
                        QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
    }
    return messages;
}

QCoro::Task<Messages> loadLocaleAsset(QString code) {
    QFile file(QStringLiteral(":/assets/i18n/") + code + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) throw FormatError(QStringLiteral("no locale file for ") + code);
    co_return parseLocaleFile(file.readAll());
}

QCoro::Task<void> initI18n(SettingsStore& settings) {
    I18n& i18n = I18n::instance();
    i18n.setLoader(loadLocaleAsset);
    const QString stored = settings.getString(QStringLiteral("ui.locale")).value_or(kFallbackLocale);
    bool offered = false;
    for (const auto& [code, name] : supportedLocales()) offered = offered || code == stored;
    co_await i18n.load(offered ? stored : kFallbackLocale);
    I18nRevision::instance().increment();
}

QCoro::Task<void> initI18n() { return initI18n(SettingsStore::instance()); }

QCoro::Task<void> setLocale(QString code, SettingsStore& settings) {
    co_await I18n::instance().load(code);
    co_await settings.setString(QStringLiteral("ui.locale"), code);
    I18nRevision::instance().increment();
}

QCoro::Task<void> setLocale(QString code) { return setLocale(std::move(code), SettingsStore::instance()); }

}  // namespace nas

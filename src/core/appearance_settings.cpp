/*
 * Keeps the appearance choices in memory and mirrors them to string keys in the settings store.
 * load() fills the fields from the store; the setters go the other way, first through assign(),
 * which compares, sets and signals, then through store(), which writes the key.
 */
#include "core/appearance_settings.h"

#include "nas_core/settings_store.h"

namespace nas {

namespace {

// load() and the setters share these keys: after a rename, load() no longer finds what was saved
// under the old one.
const QString kThemeMode = "theme.mode";
const QString kScheme = "theme.scheme";
const QString kSkin = "theme.skin";
const QString kStyle = "theme.style";
const QString kFont = "theme.font";
const QString kTv = "ui.tv";
const QString kCapabilityNotice = "ui.capabilityNotice";

QString flagText(bool on) { return on ? "1" : "0"; }

}  // namespace

// These names are also the stored format, since load() compares the saved text with them.
QString themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return "light";
    case ThemeMode::system: return "system";
    case ThemeMode::dark: break;
    }
    return "dark";
}

AppSettings& AppSettings::instance() {
    static AppSettings settings(SettingsStore::instance());
    return settings;
}

AppSettings::AppSettings(SettingsStore& store, QObject* parent) : QObject(parent), _store(store) {}

// The field is set before either signal goes out, so a slot that calls the getter reads the new
// value.
template <class T>
bool AppSettings::assign(T& field, T value, void (AppSettings::*signal)()) {
    if (field == value) return false;
    field = std::move(value);
    emit(this->*signal)();
    emit changed();
    return true;
}

// `key` stays a reference across the await, so it must outlive the write; the callers pass the
// constants above.
QCoro::Task<void> AppSettings::store(const QString& key, QString value) { co_await _store.setString(key, value); }

QCoro::Task<void> AppSettings::load() {
    co_await _store.load();
    const QString mode = _store.getString(kThemeMode).value_or(QString());
    for (ThemeMode m : {ThemeMode::light, ThemeMode::system, ThemeMode::dark}) {
        // Missing or unknown text matches none of the three names and leaves the mode as it is.
        if (mode == themeModeName(m)) assign(_themeMode, m, &AppSettings::themeModeChanged);
    }
    // The fallback is the field's present value, so a missing or empty entry changes nothing.
    const auto nonEmpty = [this](const QString& key, const QString& fallback) {
        const QString value = _store.getString(key).value_or(QString());
        return value.isEmpty() ? fallback : value;
    };
    assign(_scheme, nonEmpty(kScheme, _scheme), &AppSettings::schemeChanged);
    assign(_skin, nonEmpty(kSkin, _skin), &AppSettings::skinChanged);
    assign(_style, nonEmpty(kStyle, _style), &AppSettings::styleChanged);
    if (auto font = _store.getString(kFont); font && kFonts.contains(*font)) {
        assign(_font, *font, &AppSettings::fontChanged);
    }
    // Unlike the strings, a missing flag does not keep the present value: anything but "1" reads
    // as false.
    assign(_tv, _store.getString(kTv) == "1", &AppSettings::tvChanged);
    assign(_capabilityNotice, _store.getString(kCapabilityNotice) == "1", &AppSettings::capabilityNoticeChanged);
}

// Not a coroutine itself: the field and signals are done when the call returns, and the task
// handed back covers the write.
QCoro::Task<void> AppSettings::setThemeMode(ThemeMode mode) {
    assign(_themeMode, mode, &AppSettings::themeModeChanged);
    return store(kThemeMode, themeModeName(mode));
}

QCoro::Task<void> AppSettings::setScheme(QString name) {
    assign(_scheme, name, &AppSettings::schemeChanged);
    return store(kScheme, name);
}

QCoro::Task<void> AppSettings::setSkin(QString name) {
    assign(_skin, name, &AppSettings::skinChanged);
    return store(kSkin, name);
}

QCoro::Task<void> AppSettings::setStyle(QString name) {
    assign(_style, name, &AppSettings::styleChanged);
    return store(kStyle, name);
}

QCoro::Task<void> AppSettings::setFont(QString name) {
    // Replaced before both steps, so that the field and the store get the same name.
    if (!kFonts.contains(name)) name = "system";
    assign(_font, name, &AppSettings::fontChanged);
    return store(kFont, name);
}

QCoro::Task<void> AppSettings::setTvMode(bool on) {
    assign(_tv, on, &AppSettings::tvChanged);
    return store(kTv, flagText(on));
}

QCoro::Task<void> AppSettings::setCapabilityNotice(bool on) {
    assign(_capabilityNotice, on, &AppSettings::capabilityNoticeChanged);
    return store(kCapabilityNotice, flagText(on));
}

}  // namespace nas

#include "moc_appearance_settings.cpp"

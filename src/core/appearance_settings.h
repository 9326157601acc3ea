#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nas {

class SettingsStore;

enum class ThemeMode { light, system, dark };

QString themeModeName(ThemeMode mode);

// The user's appearance choices. Each setter changes the value (and notifies at once, so the frame rebuilds
// before the write completes), then awaits the write of its settings key. Setting the current value notifies nobody.
class AppSettings : public QObject {
    Q_OBJECT
public:
    static AppSettings& instance();
    explicit AppSettings(SettingsStore& store, QObject* parent = nullptr);

    static inline const QStringList kFonts = {"system", "sans", "serif", "mono"};

    // Loads the store, then reads the seven keys; anything unusable keeps its default.
    QCoro::Task<void> load();

    ThemeMode themeMode() const { return _themeMode; }
    const QString& scheme() const { return _scheme; }
    const QString& skin() const { return _skin; }
    const QString& style() const { return _style; }
    const QString& font() const { return _font; }
    bool tv() const { return _tv; }
    bool capabilityNotice() const { return _capabilityNotice; }

    QCoro::Task<void> setThemeMode(ThemeMode mode);
    QCoro::Task<void> setScheme(QString name);
    QCoro::Task<void> setSkin(QString name);
    QCoro::Task<void> setStyle(QString name);
    // A name outside kFonts becomes "system".
    QCoro::Task<void> setFont(QString name);
    QCoro::Task<void> setTvMode(bool on);
    QCoro::Task<void> setCapabilityNotice(bool on);

signals:
    void themeModeChanged();
    void schemeChanged();
    void skinChanged();
    void styleChanged();
    void fontChanged();
    void tvChanged();
    void capabilityNoticeChanged();
    // Any of the seven changed.
    void changed();

private:
    template <class T>
    bool assign(T& field, T value, void (AppSettings::*signal)());
    QCoro::Task<void> store(const QString& key, QString value);

    SettingsStore& _store;
    ThemeMode _themeMode = ThemeMode::dark;
    QString _scheme = "shadBlue";
    QString _skin = "windows11";
    QString _style = "aurora";
    QString _font = "system";
    bool _tv = false;
    bool _capabilityNotice = false;
};

}  // namespace nas

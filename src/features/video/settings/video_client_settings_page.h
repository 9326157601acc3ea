#pragma once

#include <QWidget>

class QVBoxLayout;

namespace nas {

class SettingsStore;

namespace ui {
class NasDropdown;
}

// How this client asks the server to play videos: default quality, transcode codec, how far ahead the server
// transcodes, and two audio treatments. Every choice is stored at once; nothing is sent to the server.
class VideoClientSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoClientSettingsPage(SettingsStore& settings, QWidget* parent = nullptr);

    const QString& preset() const { return _preset; }
    const QString& codec() const { return _codec; }
    int lead() const { return _lead; }
    bool normalize() const { return _normalize; }
    bool downmix() const { return _downmix; }

    // The choices as the user makes them.
    void choosePreset(const QString& id);
    void chooseCodec(const QString& id);
    void chooseLead(int minutes);
    void setNormalize(bool on);
    void setDownmix(bool on);

    // What the rows show.
    QStringList presetLabels() const;
    QString qualityHint() const;
    QString codecHint() const;
    int shownLead() const;
    QStringList leadLabels() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    bool _builtInScope = false;  // rebuilt once shown, with the colours of the window's theme

    SettingsStore& _settings;
    QString _preset;
    QString _codec;
    int _lead = 3;
    bool _normalize = false;
    bool _downmix = false;
    QVBoxLayout* _column = nullptr;
};

}  // namespace nas

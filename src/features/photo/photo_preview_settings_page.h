#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class QSlider;

namespace nas {

class SettingsStore;

namespace ui {
class NasElidedLabel;
}

// The photo library's display settings: the timeline's tile size and the number of items per page request.
// Nothing is stored until Save is pressed.
class PhotoPreviewSettingsPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kExtentKey = QStringLiteral("photo.grid.extent");
    static inline const QString kPageSizeKey = QStringLiteral("photo.page.size");
    static constexpr int kExtentMin = 100, kExtentMax = 320, kExtentDefault = 160;
    static constexpr int kPageSizeMin = 20, kPageSizeMax = 200, kPageSizeDefault = 120;
    static constexpr int kStep = 20;

    // The stored values as the pages use them: the default when absent or not an integer, else kept in range.
    static int storedExtent(const SettingsStore& settings);
    static int storedPageSize(const SettingsStore& settings);

    explicit PhotoPreviewSettingsPage(SettingsStore& settings, QWidget* parent = nullptr);

    int extent() const;
    int pageSize() const;
    // As the sliders do: in range, on a step.
    void setExtent(int value);
    void setPageSize(int value);
    QCoro::Task<void> save();

private:
    SettingsStore& _settings;
    QSlider* _extent;
    QSlider* _pageSize;
    ui::NasElidedLabel* _extentValue;
    ui::NasElidedLabel* _pageSizeValue;
};

}  // namespace nas

#pragma once

#include "nas_ui/inputs/nas_segmented.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/kept_text.h"

#include <QColor>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QScrollArea;

namespace nas {

namespace ui {
class NasButton;
class NasChip;
class NasElidedLabel;
}

// Exactly one selected segment out of a fixed row.
using SyncSegmented = ui::NasSegmented;

// A switch with a title and a smaller explanation below it.
class SyncSwitchRow : public QWidget {
    Q_OBJECT
public:
    SyncSwitchRow(const QString& title, const std::optional<QString>& subtitle, bool on, std::function<void(bool)> onChanged,
                  QWidget* parent = nullptr);
    QCheckBox* box() const { return _box; }

private:
    QCheckBox* _box;
};

// The numbered steps of the wizard; steps up to the current one are filled.
class SyncStepStrip : public QWidget {
    Q_OBJECT
public:
    explicit SyncStepStrip(QStringList labels, QWidget* parent = nullptr);
    void setStep(int step);
    int step() const { return _step; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList _labels;
    int _step = 0;
};

// A small status word on a tinted rounded box; the theme's primary colour when no colour is given.
class SyncBadge : public QWidget {
    Q_OBJECT
public:
    SyncBadge(const QString& text, std::optional<QColor> color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont badgeFont() const;
    QString _text;
    std::optional<QColor> _color;
};

// A caption above `field` and, when given, a supporting line below it.
QWidget* syncLabelledField(const QString& caption, QWidget* field, const std::optional<QString>& supporting,
                           QWidget* parent = nullptr);
// The same with a caption that follows the interface's language.
QWidget* syncLabelledField(ui::TextSource caption, QWidget* field);

// The width for a dialog that wants `wanted` pixels over `parent`: no wider than the window it opens over, so that
// on a narrow window the whole dialog and its buttons stay in view.
int syncDialogWidth(const QWidget* parent, int wanted);

// A scroll area that shows the dialog behind it, scrolling `content` along one direction only.
QScrollArea* syncScroll(QWidget* content, Qt::Orientation direction);

// A dialog button (filled or text) labelled tr(`textKey`), found by its object name `name`.
ui::NasButton* syncDialogButton(const char* name, const char* textKey, bool filled, std::function<void()> onPressed);

// A thin horizontal line in the theme's divider colour.
QWidget* syncDivider(QWidget* parent = nullptr);

}  // namespace nas

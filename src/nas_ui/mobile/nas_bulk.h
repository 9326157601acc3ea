#pragma once

#include "nas_ui/paint/icons.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace nas::ui {

struct NasBulkAction {
    NasIcon icon = NasIcon::none;
    QString label;
    std::function<void()> onPressed;
    bool enabled = true;
};

struct NasBulkSpec {
    QString title;
    std::vector<NasBulkAction> actions;
    std::function<void()> onCancel;

    // Title, icons and enabled flags; labels and callbacks do not count.
    QString signature() const;
};

// Holds the selection actions a page wants shown in place of the bottom tabs.
class NasBulkController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<NasBulkSpec>& spec() const { return spec_; }
    // Replaces the shown actions unless the current ones have the same signature (then their callbacks stay).
    void show(NasBulkSpec spec);
    void hide();

signals:
    void changed();

private:
    std::optional<NasBulkSpec> spec_;
};

// Places a controller in the widget tree for pages deep inside the frame.
struct NasBulkScope {
    static void install(QWidget* host, NasBulkController* controller);
    // The nearest controller above `widget`, or null.
    static NasBulkController* maybeOf(const QWidget* widget);
};

class NasIconButton;

// The bar of selection actions: title, one button per action, and a cancel button.
class NasBulkBar : public QWidget {
    Q_OBJECT
public:
    explicit NasBulkBar(NasBulkSpec spec, QWidget* parent = nullptr);
    const std::vector<NasIconButton*>& buttons() const { return buttons_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NasBulkSpec spec_;
    std::vector<NasIconButton*> buttons_;
};

}  // namespace nas::ui

#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace nas::ui {

class NasIconButton;
class NasTextController;

// A dense search box: leading search icon, and a clear button only while there is text. It follows its
// controller (moving the subscription when given another) and never deletes it.
class NasSearchField : public QWidget {
    Q_OBJECT
public:
    NasSearchField(NasTextController* controller, const QString& hint,
                   std::function<void(const QString&)> onSubmitted = {}, std::function<void()> onClear = {},
                   QWidget* parent = nullptr);
    ~NasSearchField() override;

    void setController(NasTextController* controller);
    NasTextController* controller() const { return controller_; }
    QLineEdit* editor() const { return editor_; }
    NasIconButton* clearButton() const { return clear_; }
    // For a page that applies its search later than each keystroke (after a pause, on Enter): from the first call
    // on, the clear button shows exactly while a search is applied, whatever the box holds.
    void setSearchApplied(bool applied);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncFromController();

    QPointer<NasTextController> controller_;
    QMetaObject::Connection subscription_;
    QLineEdit* editor_;
    NasIconButton* clear_;
    std::function<void(const QString&)> onSubmitted_;
    std::function<void()> onClear_;
    std::optional<bool> applied_;
};

}  // namespace nas::ui

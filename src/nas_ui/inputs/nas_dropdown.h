#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace nas::ui {

struct NasDropdownItem {
    QVariant value;
    QString label;
};

// Form-field decoration: a floating label above the value, drawn in the theme's input style.
struct NasInputDecoration {
    QString label;
};

// A compact labelled choice box. The shown value is `value`, or `initialValue` when `value` is none; without a
// change callback the box is disabled. With `value` the caller owns the choice: a pick is reported and the box
// keeps showing `value` until the caller passes a new one with setValue. With only `initialValue` the box
// moves to the pick itself.
class NasDropdown : public QComboBox {
    Q_OBJECT
public:
    struct Params {
        std::optional<QVariant> value;
        std::optional<QVariant> initialValue;
        std::vector<NasDropdownItem> items;
        std::function<void(const QVariant&)> onChanged;
        std::optional<NasInputDecoration> decoration;
        std::optional<QString> hint;
        std::optional<bool> dense;  // none counts as dense
        bool expanded = false;
    };

    explicit NasDropdown(Params params, QWidget* parent = nullptr);

    // The font a drop-down inside `host` shows its items in.
    static QFont textFont(const QWidget* host);

    std::optional<QVariant> currentValue() const;
    void setValue(const std::optional<QVariant>& value);
    bool isDense() const { return dense_; }
    bool isExpanded() const { return expanded_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showPopup() override;

private:
    std::optional<NasInputDecoration> decoration_;
    std::optional<QString> hint_;
    std::function<void(const QVariant&)> onChanged_;
    std::optional<QVariant> value_;
    bool dense_;
    bool expanded_;
    // Measuring every item is costly and layouts ask often: kept until the items or the font change.
    mutable std::optional<QSize> sizeHint_;
};

}  // namespace nas::ui

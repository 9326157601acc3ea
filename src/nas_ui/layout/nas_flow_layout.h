#pragma once

#include <QLayout>

#include <vector>

namespace nas::ui {

// Lays its items out left to right at their preferred sizes and starts a new line when the next one does not fit
// (chips, filters, button rows). Hidden items take no room; its height follows its width. Items sit at the top of
// their line, or at its foot when aligned to the bottom (`setAlignment(widget, Qt::AlignBottom)`).
class NasFlowLayout : public QLayout {
public:
    // `gap` between items of a line; `lineGap` between lines (the same as `gap` when negative).
    explicit NasFlowLayout(int gap, QWidget* parent = nullptr, int lineGap = -1);
    ~NasFlowLayout() override;

    void addItem(QLayoutItem* item) override { _items.push_back(item); }
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    // One line of everything: the widest it wants to be.
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    // Places the items inside `area` (only measures when `apply` is false); returns the height used.
    int arrange(const QRect& area, bool apply) const;

    std::vector<QLayoutItem*> _items;
    int _gap;
    int _lineGap;
};

}  // namespace nas::ui

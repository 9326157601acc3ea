#pragma once

#include <QLayout>
#include <QList>

namespace nas::ui {

// Lays its items out left to right at their preferred sizes and starts a new run when the next one does not fit;
// `spacing` between items of a run, `runSpacing` between runs. Its height follows its width.
class NasWrapLayout : public QLayout {
public:
    explicit NasWrapLayout(int spacing = 8, int runSpacing = 8, QWidget* parent = nullptr);
    ~NasWrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items inside `area` (only measures when `apply` is false); returns the height used.
    int arrange(const QRect& area, bool apply) const;

    QList<QLayoutItem*> _items;
    int _runSpacing;
};

}  // namespace nas::ui

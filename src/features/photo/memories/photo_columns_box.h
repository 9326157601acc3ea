#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace nas {

// Places its cards in columns that follow its width: `columnsFor(width)` columns of equal width, `spacing` apart
// in both directions, each card `heightFor(cellWidth)` high. As high as its rows, for a scroll area around it.
class PhotoColumnsBox : public QWidget {
    Q_OBJECT
public:
    PhotoColumnsBox(std::function<int(int width)> columnsFor, std::function<int(double cellWidth)> heightFor, int spacing = 8,
                    QWidget* parent = nullptr);

    void addCard(QWidget* card);
    const std::vector<QWidget*>& cards() const { return _cards; }
    int columns() const { return columnsAt(width()); }
    double cellWidth() const { return cellWidthAt(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {400, heightForWidth(width() > 0 ? width() : 400)}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsAt(int width) const;
    double cellWidthAt(int width) const;
    void place();

    std::function<int(int)> _columnsFor;
    std::function<int(double)> _heightFor;
    int _spacing;
    std::vector<QWidget*> _cards;
};

}  // namespace nas

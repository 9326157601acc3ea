#pragma once

#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace nas::ui {

// Holds one page beside fixed columns (navigation) without letting the page's least width hold the window wide:
// it asks for no width itself, gives the page at least the width the page needs, and when its own width is less,
// the page scrolls sideways under a scroll bar along its foot. Heights pass through unchanged. The page may be
// taken out by giving it another parent; this then holds nothing.
class NasSidewaysRoom : public QWidget {
public:
    explicit NasSidewaysRoom(QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    QScrollBar* scrollBar() const { return bar_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int pageLeastWidth() const;
    void place();

    QPointer<QWidget> page_;
    QScrollBar* bar_;
};

}  // namespace nas::ui

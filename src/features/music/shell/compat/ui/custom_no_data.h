#pragma once

#include <QWidget>

namespace nas::music {

// A centred "nothing here" notice: a crossed-out note over one line of text, in the theme's secondary colour.
class CustomNoData : public QWidget {
public:
    explicit CustomNoData(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
};

// The music area's "files" page: a pointer to the file management app.
QWidget* makePcFolderViewPage(QWidget* parent = nullptr);

}  // namespace nas::music

#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace nas {

class AppSettings;

// The interface styles in the order the settings offer them.
inline const QStringList kStyleIds = {QStringLiteral("aurora"), QStringLiteral("card"), QStringLiteral("fluent")};

// A miniature of the application window drawn in one style: the same picture for every style, so that only the
// style's backdrop, panels, cards, corner radii and selection tint differ. Any id but "card" and "fluent" draws
// aurora; the brightness and colour scheme are those of the theme around it.
class StyleThumb : public QWidget {
    Q_OBJECT
public:
    explicit StyleThumb(const QString& styleId, QWidget* parent = nullptr);
    const QString& styleId() const { return _styleId; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _styleId;
};

// One style on the preview page: its miniature, name and description, and the button that applies it.
class StyleCard : public QWidget {
    Q_OBJECT
public:
    StyleCard(const QString& styleId, bool selected, AppSettings& appearance, QWidget* parent = nullptr);
    bool isSelected() const { return _selected; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    bool _selected;
};

// The three styles side by side, each applicable with one press; one column below 720 units of width, two below
// 1080, else three.
class StylePreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit StylePreviewPage(AppSettings& appearance, QWidget* parent = nullptr);
    int columns() const { return _columns; }
    std::vector<StyleCard*> cards() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildCards();
    void placeCards();
    void applyMargin();

    AppSettings& _appearance;
    QLayout* _column;
    QWidget* _grid;
    int _columns = 1;
};

}  // namespace nas

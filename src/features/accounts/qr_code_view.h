#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace nas {

// The modules of a QR code, row by row; true is dark.
struct QrMatrix {
    int width = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[size_t(y * width + x)]; }
};

// Encodes `text` as bytes at error-correction level L with the smallest version that holds it; none when it does
// not fit in any.
std::optional<QrMatrix> encodeQr(const QString& text);

// A QR code drawn as black squares in a square of `side` pixels, on a white box with 8 pixels of padding.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 8;

    QrCodeView(QrMatrix matrix, int side, QWidget* parent = nullptr);
    const QrMatrix& matrix() const { return _matrix; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrMatrix _matrix;
    int _side;
};

}  // namespace nas

#include "features/accounts/qr_code_view.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace nas {

std::optional<QrMatrix> encodeQr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the data.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    if (!code || code->width <= 0) return std::nullopt;
    QrMatrix matrix;
    matrix.width = code->width;
    matrix.dark.resize(size_t(code->width) * size_t(code->width));
    // The low bit of each byte is the module's colour; the others are the library's bookkeeping.
    for (size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
    return matrix;
}

QrCodeView::QrCodeView(QrMatrix matrix, int side, QWidget* parent) : QWidget(parent), _matrix(std::move(matrix)), _side(side) {
    setFixedSize(side + 2 * kPadding, side + 2 * kPadding);
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (_matrix.width <= 0) return;
    const double module = double(_side) / _matrix.width;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < _matrix.width; ++y)
        for (int x = 0; x < _matrix.width; ++x)
            if (_matrix.at(x, y)) painter.drawRect(QRectF(kPadding + x * module, kPadding + y * module, module, module));
}

}  // namespace nas

#include "moc_qr_code_view.cpp"

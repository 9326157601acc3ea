#include "testserver/data/media_files.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>

namespace testserver {
namespace {

std::string encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes.toStdString();
}

QImage paint(int width, int height, const QString& label, unsigned seed) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    QImage image(width, height, QImage::Format_RGB32);
    const QColor base = QColor::fromHsv(int(seed * 47u % 360u), 120, 200);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, base);
    g.setColorAt(1, base.darker(160));
    p.fillRect(image.rect(), g);
    if (!label.isEmpty() && width >= 24 && height >= 16) {
        QFont f = p.font();
        f.setPixelSize(std::max(8, std::min(width, height) / 8));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, label);
    }
    return image;
}

}  // namespace

std::string makeJpeg(int width, int height, const QString& label, unsigned seed) { return encode(paint(width, height, label, seed), "JPEG"); }
std::string makePng(int width, int height, const QString& label, unsigned seed) { return encode(paint(width, height, label, seed), "PNG"); }

std::string makeWav(double seconds, double frequencyHz, int sampleRate) {
    const auto samples = std::uint32_t(std::max(0.0, seconds) * sampleRate);
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    auto u32 = [&out](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&out](std::uint16_t v) { out.push_back(char(v & 0xFF)); out.push_back(char(v >> 8)); };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(std::uint32_t(sampleRate));
    u32(std::uint32_t(sampleRate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(std::uint16_t(std::int16_t(8000 * std::sin(2 * M_PI * frequencyHz * i / sampleRate))));
    return out;
}

}  // namespace testserver

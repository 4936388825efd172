// Small helpers: looking at what was painted, running poppler.
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <climits>
#include <functional>
#include <string>

namespace qdx::testing {

inline bool IsWhite(QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; }
inline bool IsDark(QRgb p) { return qGray(p) < 128; }

// The smallest rectangle holding every pixel for which want holds (null when none).
inline QRect InkBox(
    const QImage& image, const std::function<bool(QRgb)>& want = [](QRgb p) { return !IsWhite(p); },
    QRect within = QRect())
{
    if (within.isNull()) within = image.rect();
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (want(image.pixel(x, y))) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return l == INT_MAX ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

inline QImage WhitePage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Output of a poppler tool (pdftotext, pdfinfo); empty when it is missing or fails.
inline std::string Poppler(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return "";
    return p.readAllStandardOutput().toStdString();
}

}  // namespace qdx::testing

#include "ui/Scaling.h"

#include <QGuiApplication>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace scaling {

void PrepareHighDpiScaling()
{
    // Qt 6's default as well, stated here because the layout's fit depends on it.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

double FitZoom(const QSize &frame, const QSize &available, double devicePixelRatio)
{
    if (frame.isEmpty() || available.isEmpty())
        return 1.0;
    const double fit = std::min(double(available.width()) / frame.width(), double(available.height()) / frame.height());
    const double floor = devicePixelRatio > 1.0 ? 1.0 / devicePixelRatio : 1.0;
    return std::clamp(fit, floor, 1.0);
}

int Zoomed(int length, double zoom)
{
    return int(std::lround(length * zoom));
}

QRect Zoomed(const QRect &r, double zoom)
{
    const int left = Zoomed(r.x(), zoom);
    const int top = Zoomed(r.y(), zoom);
    return QRect(QPoint(left, top), QPoint(Zoomed(r.x() + r.width(), zoom) - 1, Zoomed(r.y() + r.height(), zoom) - 1));
}

} // namespace scaling

#include "testsupport/WheelEvents.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

void SendWheel(QWidget *target, const QPointF &pos, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers,
               Qt::ScrollPhase phase, const QPoint &pixelDelta)
{
    QWheelEvent e(pos, target->mapToGlobal(pos), pixelDelta, angleDelta, Qt::NoButton, modifiers, phase, false);
    QApplication::sendEvent(target, &e);
}

void WheelDown(QWidget *target)
{
    SendWheel(target, QPointF(10, 10), QPoint(0, -120));
}

/*
 * Paints a fixed 420 x 220 picture and keeps it on screen while the program starts, with the
 * current step written along its bottom edge. An event filter on the whole application hides it
 * when a dialog appears, and the next say() brings it back. The application object must exist
 * before a StartSplash is built, and finish() has to come last, since a later say() would show the
 * window again.
 */
#include "gui/app/StartSplash.h"

#include "core/config/AppInfo.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace tessaly {
namespace {

QPixmap splashPicture() {
    QPixmap picture(420, 220);
    picture.fill(QColor(0xF4, 0xF6, 0xF8));
    QPainter painter(&picture);
    painter.setPen(QColor(0x9A, 0xA5, 0xB1));
    // An outline is drawn one pixel wider and taller than its rectangle, so without the -1 the
    // right and bottom edges would fall off the picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    QApplication::windowIcon().paint(&painter, QRect(24, 28, 64, 64));
    QFont title = painter.font();
    title.setPointSize(20);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x1F, 0x3A, 0x5F));
    painter.drawText(QRect(104, 30, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaly"));
    QFont subtitle = painter.font();
    subtitle.setPointSize(10);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    painter.drawText(QRect(104, 66, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Puesto de Autoridad de Registro"));
    return picture;
}

}  // namespace

StartSplash::StartSplash() : m_splash(splashPicture()) {
    m_splash.setObjectName(QStringLiteral("SplashScreen"));
    qApp->installEventFilter(this);
    m_splash.show();
    say(QStringLiteral("Product version:  ") +
        GetAppInfo(QStringLiteral("FileVersion"), QApplication::applicationFilePath()));
}

void StartSplash::say(const QString& step) {
    if (!m_splash.isVisible()) m_splash.show();
    m_splash.showMessage(step, Qt::AlignBottom | Qt::AlignLeft, QColor(0x1F, 0x3A, 0x5F));
    // Paints the message now, while the caller's work keeps the thread busy; other pending events
    // run here too.
    QApplication::processEvents();
}

StartSplash::~StartSplash() {
    // Covers a start that ends without finish(); after finish() the filter is already gone and
    // this does nothing.
    qApp->removeEventFilter(this);
}

bool StartSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) m_splash.hide();
    return QObject::eventFilter(watched, event);
}

void StartSplash::finish(QWidget* window) {
    qApp->removeEventFilter(this);
    m_splash.finish(window);
}

}  // namespace tessaly

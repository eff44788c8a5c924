#pragma once

#include <QObject>
#include <QSplashScreen>

namespace tessaly {

// The window shown while the program starts: what it is doing now, under
// the program's name and version. It steps aside whenever a dialog of the
// start needs the operator (a question, the certificate, the PIN, an error)
// and closes over the main window.
class StartSplash : public QObject {
    Q_OBJECT
public:
    StartSplash();
    ~StartSplash() override;

    void say(const QString& step);
    void finish(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplashScreen m_splash;
};

}  // namespace tessaly

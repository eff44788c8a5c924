#pragma once

#include "core/update/UpdateGet.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessaly {

class ApplicationContext;
class IOperator;

// TFrameValidateInstall: the status text, the "POS - MAX" progress text and
// the progress bar of a validated download.
class TFrameValidateInstall : public QWidget {
public:
    explicit TFrameValidateInstall(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // A download's progress: the bar and "POSITION - MAXIMUM".
    void showProgress(qint64 position, qint64 maximum);

private:
    QLabel* m_text;
    QLabel* m_progress;
    QProgressBar* m_bar;
};

// Where the "Corvex" dialog downloads from and to.
struct TCorvexDialogSetup {
    TUpdateGet get;
    QString webServer;
    QString FFilename;  // the archive in the program folder
    QString appIniPath;
    qint64 maxBytes = 0;
};

// TFFormUpdateCorvex: offers the new companion archive; "Continuar" runs the
// verified download once, then "Salir" reads "Finalizar".
class TFFormUpdateCorvex : public QDialog {
public:
    TFFormUpdateCorvex(TCorvexDialogSetup setup, IOperator& op, QWidget* parent = nullptr);

private:
    void download();

    TCorvexDialogSetup m_setup;
    IOperator& m_operator;
    TFrameValidateInstall* m_frame;
    QPushButton* m_continue;
    QPushButton* m_exit;
};

// CheckUpdateCorvex: the companion update check of the main window; with
// ALERT the operator hears of a check with nothing to do.
void CheckUpdateCorvex(ApplicationContext& context, IOperator& op, bool alert, QWidget* parent);

}  // namespace tessaly

#include "gui/update/CorvexUpdateDialog.h"

#include "core/app/ApplicationContext.h"
#include "core/config/WorkstationSettings.h"
#include "core/shared/IOperator.h"
#include "core/update/CorvexUpdate.h"
#include "gui/shared/ProgressPercent.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

TFrameValidateInstall::TFrameValidateInstall(QWidget* parent)
    : QWidget(parent),
      m_text(new QLabel(QStringLiteral("Validando"), this)),
      m_progress(new QLabel(this)),
      m_bar(new QProgressBar(this)) {
    m_text->setObjectName(QStringLiteral("LText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("lprogress"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_bar);
    setMinimumSize(418, 120);
}

void TFrameValidateInstall::setText(const QString& text) {
    m_text->setText(text);
}

QString TFrameValidateInstall::text() const {
    return m_text->text();
}

void TFrameValidateInstall::showProgress(qint64 position, qint64 maximum) {
    if (maximum > 0) m_bar->setValue(progressPercent(position, maximum));
    m_progress->setText(QString::number(position) + QStringLiteral(" - ") + QString::number(maximum));
    // The download runs on this thread; the window shows its progress as it goes.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFFormUpdateCorvex::TFFormUpdateCorvex(TCorvexDialogSetup setup, IOperator& op, QWidget* parent)
    : QDialog(parent),
      m_setup(std::move(setup)),
      m_operator(op),
      m_frame(new TFrameValidateInstall(this)),
      m_continue(new QPushButton(QStringLiteral("Continuar"), this)),
      m_exit(new QPushButton(QStringLiteral("Salir"), this)) {
    setObjectName(QStringLiteral("TFFormUpdateCorvex"));
    setWindowTitle(QStringLiteral("Corvex"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_continue->setObjectName(QStringLiteral("BContinuar"));
    m_exit->setObjectName(QStringLiteral("BSalir"));
    m_frame->setText(
        QStringLiteral("Se ha detectado una nueva versión del Corvex, pulse \"Continuar\" si desea actualizarse."));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_continue);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame, 1);
    layout->addLayout(buttons);
    setMinimumSize(414, 155);
    connect(m_continue, &QPushButton::clicked, this, [this] { download(); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);
}

void TFFormUpdateCorvex::download() {
    // Once: whatever the outcome, "Continuar" stays disabled.
    m_continue->setEnabled(false);
    m_exit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TCorvexDownload outcome = downloadCorvex(
        m_setup.get, m_setup.webServer, m_setup.FFilename, m_setup.appIniPath, m_setup.maxBytes, &m_operator,
        [this](qint64 position, qint64 maximum) { m_frame->showProgress(position, maximum); });
    QApplication::restoreOverrideCursor();
    m_frame->setText(outcome.text);
    m_exit->setText(QStringLiteral("Finalizar"));
    m_exit->setEnabled(true);
}

void CheckUpdateCorvex(ApplicationContext& context, IOperator& op, bool alert, QWidget* parent) {
    TCorvexDialogSetup setup;
    setup.get = transceiverGet(&context.settings(), &context.cipher());
    setup.webServer = WorkstationSettings(&context.settings()).sites().main;
    setup.FFilename = corvexArchivePath(context.workstation().folder());
    setup.appIniPath = QDir(context.workstation().folder()).filePath(QStringLiteral("app.ini"));
    setup.maxBytes = updateMaxBytes(&context.settings());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TCorvexCheck check = checkCorvexUpdate(setup.get, setup.webServer, context.workstation().folder());
    QApplication::restoreOverrideCursor();
    if (check.result == TCorvexCheck::Result::Update) {
        TFFormUpdateCorvex dialog(std::move(setup), op, parent);
        dialog.exec();
        return;
    }
    if (alert) op.ShowMessageOK(QStringLiteral("Corvex"), check.message);
}

}  // namespace tessaly

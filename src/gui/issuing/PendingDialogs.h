#pragma once

#include "core/issuing/PendingQueue.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tessaly {

class IOperator;

// "Publicar peticiones pendientes" (TFFormModalSendPendents): publishes the
// queue in one run, with the operator's password checked first, the
// position, the send progress and the incidences.
class PendingPublicationDialog : public QDialog {
    Q_OBJECT
public:
    // CHECKPASSWORD asks for and checks the operator's PIN; AFTERRUN makes
    // the window's current dossier current again.
    PendingPublicationDialog(const PendingQueue& queue, TPublicationServices services, IOperator& op,
                             std::function<bool()> checkPassword, std::function<void()> afterRun = {},
                             QWidget* parent = nullptr);
    ~PendingPublicationDialog() override;

    // Where the publication keeps secured copies and whom the mail warning names.
    void setSecureFolder(const QString& folder) { m_secureFolder = folder; }
    void setSupportAddress(const QString& address) { m_supportAddress = address; }
    // The send's progress, routed into the dialog's bar.
    void showTransfer(int direction, qint64 position, qint64 total);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();

    const PendingQueue& m_queue;
    TPublicationServices m_services;
    IOperator& m_operator;
    std::function<bool()> m_checkPassword;
    std::function<void()> m_afterRun;
    QString m_secureFolder, m_supportAddress;
    std::unique_ptr<PendingPublication> m_publication;
    bool m_opened = false;

    QCheckBox* m_deleteKnown;
    QLabel* m_user;
    QLabel* m_position;
    QProgressBar* m_packages;
    QProgressBar* m_send;
    QPlainTextEdit* m_incidences;
    QPushButton* m_start;
    QPushButton* m_cancel;
};

// "Mantenimiento de Documentos pendientes": the queued packages, deleted one
// by one or summarised ("Ver Info").
class PendingMaintenanceDialog : public QDialog {
    Q_OBJECT
public:
    PendingMaintenanceDialog(const PendingQueue& queue, QString isoCountry, IOperator& op, QWidget* parent = nullptr);

private:
    void fill();
    void deleteSelected();
    void showInfo();

    const PendingQueue& m_queue;
    QString m_isoCountry;
    IOperator& m_operator;
    QListWidget* m_list;
};

}  // namespace tessaly

#pragma once

#include "core/issuing/ForOneCreation.h"
#include "core/issuing/PetitionCopy.h"
#include "gui/token/PasswordDialogs.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tessaly {

class IOperator;

// "Peticion": copies the secured request of the current dossier onto a drive
// the operator picks ("Iniciar", once), optionally under a new letter
// password, whose letter "Imprimir Carta" then prints.
class TFFormmodalCopyPetition : public QDialog {
    Q_OBJECT
public:
    TFFormmodalCopyPetition(TUtilsARMarlo utils, QString locator, IOperator& op,
                            std::function<void(const QString& password)> printLetter, QWidget* parent = nullptr);

    // The drives offered (the writable ones, or the removable ones only); tests give their own.
    void setDrives(std::function<QStringList(bool removableOnly)> drives);
    const TPetitionCopy& copy() const { return m_copy; }
    // Shows "Copiar Cert.Representación": the representation certificate made by CREATOR from the secured request.
    void enableRepresentation(IForOneCreator& creator, PasswordPrompt ask, PasswordNotice tell);

private:
    void fillDrives();
    void start();
    void copyRepresentation();

    TUtilsARMarlo m_utils;
    QString m_locator;
    IOperator& m_operator;
    std::function<void(const QString& password)> m_printLetter;
    std::function<QStringList(bool removableOnly)> m_drives;
    TPetitionCopy m_copy;
    bool m_started = false;

    QComboBox* m_drive;
    QCheckBox* m_removableOnly;
    QCheckBox* m_force;
    QPushButton* m_start;
    QWidget* m_credentials;
    QLabel* m_user;
    QLabel* m_password;
    QLabel* m_result;
    QPushButton* m_letter;
    QPushButton* m_representation;
    IForOneCreator* m_creator = nullptr;
    PasswordPrompt m_ask;
    PasswordNotice m_tell;
};

}  // namespace tessaly

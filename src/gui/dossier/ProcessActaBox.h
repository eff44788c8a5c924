#pragma once

#include "core/issuing/ActaLaunch.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tessaly {

// The request page's " Procesar acta " group: the three choices, "Procesar",
// the reprint of the form and contract, and the notes beside them.
class ProcessActaBox : public QWidget {
    Q_OBJECT
public:
    explicit ProcessActaBox(QWidget* parent = nullptr);

    // tbsActaEnter, after the defaults: a request that was queued or
    // processed offers its copy (when COPYAVAILABLE) and the reprint;
    // otherwise "Generar Acta (Generar ID)" is chosen.
    void enter(bool hasActivation, bool copyAvailable);
    TActaChoice choice() const;
    // EnabledButtonGeenrarId's share of the page.
    void setLaunchEnabled(bool generateId, bool copy, bool procesar);
    // ComprobarConexion: the connection state, and "Procesar" enabled when OK.
    void showConnection(const QString& text, bool ok);
    // "Generar Acta y certificado de representación" shown (hidden at the start).
    void offerRepresentation(bool offered);

signals:
    void procesar();
    void reprint();

private:
    QRadioButton* m_generate;
    QRadioButton* m_representation;
    QRadioButton* m_copy;
    QPushButton* m_procesar;
    QPushButton* m_reprint;
    QLabel* m_connection;
};

}  // namespace tessaly

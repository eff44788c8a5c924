#pragma once

#include "core/issuing/ActaLaunch.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tessaly {

class ApplicationContext;
class DossierDetail;
class IOperator;

// What the launcher asks of the main window.
struct TLauncherWindow {
    std::function<void()> refresh;         // the list and the detail read again
    std::function<void()> endProgram;      // the program ends, as the operator was told
    std::function<bool()> tokenConnected;  // false: the token is gone and the program ends
    std::function<void()> sendPending;     // "Enviar Pendientes"
    std::function<void()> listPending;     // "Lista Pendientes"
    std::function<void()> hideDetail;      // the detail area put away, as after "Procesar"
    std::function<void()> importData;      // "Importar Datos": the spreadsheet import
};

// The window's side of issuing a request: the "Generar ID" menu with its
// launch modes, the request page ("Procesar", the reprint), the
// confirmation with the testimony record, the "Generar ID" dialog, and the
// device preparation from the menu.
class ActaLauncher : public QObject {
    Q_OBJECT
public:
    ActaLauncher(ApplicationContext& context, IOperator& op, DossierDetail& detail, TLauncherWindow window,
                 QWidget* parent);

    // popgenerarID: the entries of the toolbar's "Generar ID".
    QMenu* menu() const { return m_menu; }

    void tbsActaEnter();
    void btnProcesarClick();
    // PreparardispositivoygenerarID1Click for the entry of MODE's tag.
    void launch(TLaunchMode mode);
    void Preparardispositivo1Click();
    void mBtnReimprimirFormularioContratoClick();
    void EnabledButtonGeenrarId(bool enabled);
    // The menu's entries as the current dossier allows (its layout).
    void ActualizeMenu();

private:
    QAction* addLaunchEntry(const char* text, const char* name, int tag);
    QAction* entryOf(int tag) const;
    bool pendingRequest() const;
    bool softwareCertificate() const;
    QString stateText() const;

    ApplicationContext& m_context;
    IOperator& m_op;
    DossierDetail& m_detail;
    TLauncherWindow m_window;
    QWidget* m_parent;
    QMenu* m_menu;
    QList<QAction*> m_launchEntries;  // by tag, from 1
    QAction* m_copyRequest = nullptr;
    bool m_finished = false;  // procesofinalizadook
};

}  // namespace tessaly
